-- No two invoice series share a number: their invoices would take the same numbers. Where the
-- stored series already repeat a number the key waits (noted as a misfit) until they no longer do.
DO $$
BEGIN
    IF EXISTS (SELECT 1 FROM tbl_master WHERE kind = 2 GROUP BY btrim(number) HAVING count(*) > 1) THEN
        PERFORM schema_misfit_note('tbl_master', 'number', 'unique series number',
                                   (SELECT btrim(number) FROM tbl_master WHERE kind = 2 GROUP BY btrim(number)
                                    HAVING count(*) > 1 ORDER BY 1 LIMIT 1));
    ELSE
        CREATE UNIQUE INDEX IF NOT EXISTS ux_tbl_master_series_number ON tbl_master (btrim(number)) WHERE kind = 2;
    END IF;
END $$;
