-- The barcodes of a goods item from the caller's working table tmp_tmpbarcod0 (barcod, codkala,
-- codeshakhs). Task 1 replaces the barcodes of goods p_id_ and p_codkala by the working rows,
-- under p_codkala (-10 when that fails, and nothing is changed); task 2 adds one working row
-- unless its barcode is there already (-100). 0 on success.
CREATE OR REPLACE FUNCTION update_barcodketab(p_id_ integer, p_nam_gtaf varchar, p_barcod varchar,
                                              p_codkala integer, p_codeshakhs integer, p_task integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    found_one boolean;
BEGIN
    IF p_task = 1 THEN
        BEGIN
            DELETE FROM barcodketab WHERE codkala IN (p_id_, p_codkala);
            EXECUTE 'INSERT INTO barcodketab (barcod, codkala, codeshakhs)
                     SELECT barcod, $1, codeshakhs FROM tmp_tmpbarcod0 ORDER BY 1' USING p_codkala;
        EXCEPTION WHEN OTHERS THEN
            RETURN -10;
        END;
        RETURN 0;
    ELSIF p_task = 2 THEN
        EXECUTE 'SELECT EXISTS (SELECT 1 FROM tmp_tmpbarcod0 WHERE barcod = $1)' INTO found_one USING p_barcod;
        IF found_one THEN
            RETURN -100;
        END IF;
        EXECUTE 'INSERT INTO tmp_tmpbarcod0 (barcod, codkala, codeshakhs) VALUES ($1, $2, $3)'
            USING p_barcod, p_codkala, p_codeshakhs;
        RETURN 0;
    END IF;
    RETURN 0;
END $$;
