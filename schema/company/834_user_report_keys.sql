-- Keys of the user report definitions: one row per definition, one parameter of a number per
-- definition. Two saves of one definition from two workstations once doubled its parameters; the
-- later copies go before the key is added.
SELECT add_primary_key('tbldesignreportform', 'id', 'pk_tbldesignreportform');

DO $$
BEGIN
    IF to_regclass('reportparams') IS NULL
       OR EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass('reportparams') AND contype = 'p') THEN
        RETURN;
    END IF;
    DELETE FROM reportparams p
     WHERE EXISTS (SELECT 1 FROM reportparams q
                    WHERE q.reportid = p.reportid AND q.paramname = p.paramname AND q.ctid < p.ctid);
    ALTER TABLE reportparams ADD CONSTRAINT pk_reportparams PRIMARY KEY (reportid, paramname);
END
$$;
