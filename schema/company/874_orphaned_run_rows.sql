-- The stock rows of production runs ('T', 't') whose run is gone, deleted by the sales saves.
-- Looked for first (a delete runs the card's statement triggers even when it finds nothing), by
-- the card's index of documents whatever the card's size was when the plan was made: the plans
-- are kept per connection, and the first is often made on a card of a few rows, where a scan of
-- the whole card looks cheaper and then stays.
CREATE OR REPLACE FUNCTION kardex_orphaned_run_rows_delete() RETURNS void LANGUAGE plpgsql
    SET plan_cache_mode = force_generic_plan SET enable_seqscan = off AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM kardex_an k WHERE k.va IN ('T', 't') AND NOT EXISTS (SELECT 1 FROM tole t WHERE t.code = k.numfk)) THEN
        DELETE FROM kardex_an k WHERE k.va IN ('T', 't') AND NOT EXISTS (SELECT 1 FROM tole t WHERE t.code = k.numfk);
    END IF;
END
$$;
