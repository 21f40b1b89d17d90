-- What the sales invoice's save asks of its working tables and of the documents its payment
-- steps clear, each in one statement whatever the company's size.

-- Whether the connection's working table `p_table` (a pg_temp table named by program text) has
-- rows: NULL when there is no such table, so that one statement can ask of a table a form may not
-- have made.
CREATE OR REPLACE FUNCTION working_table_has_rows(p_table text)
RETURNS boolean LANGUAGE plpgsql STABLE AS $$
DECLARE
    found boolean;
BEGIN
    IF to_regclass('pg_temp.' || quote_ident(p_table)) IS NULL THEN
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM pg_temp.%I)', p_table) INTO found;
    RETURN found;
END;
$$;

-- The coupons and card-terminal receipts an invoice's save releases are found by their document.
CREATE INDEX IF NOT EXISTS bondetail_by_document ON bondetail (sanadtype, status);
CREATE INDEX IF NOT EXISTS bank_kardkhan_report_by_document ON bank_kardkhan_report (typesanad, sanadcode);
