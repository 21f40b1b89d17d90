-- The locks of a save of default additions sets (sales/additions/DefaultSets), in order: first the
-- caller's own lock when p_first holds its two keys (the settings form's one save at a time), then
-- each set's (va, n_sanad) in the order given. Gives the positions (from 0) of the sets that hold
-- stored rows (of no kind), read after the locks: a volatile function's query sees what another
-- workstation committed while it waited. The locks are one statement and the read another, each
-- planned once per session, whatever the sets.
CREATE OR REPLACE FUNCTION default_sets_locked(p_first integer[], p_va bpchar[], p_n integer[])
RETURNS SETOF integer LANGUAGE plpgsql SET plan_cache_mode = force_generic_plan AS $$
BEGIN
    -- All the locks in one statement, taken after the sort (a volatile call is left to the
    -- projection above it), so in that order.
    PERFORM pg_advisory_xact_lock(l.k1, l.k2)
    FROM (SELECT 0::bigint AS o, p_first[1] AS k1, p_first[2] AS k2 WHERE p_first IS NOT NULL
          UNION ALL
          SELECT v.o, hashtext('kol default set'), hashtext(v.va || v.n::text)
          FROM unnest(p_va, p_n) WITH ORDINALITY AS v(va, n, o)) l
    ORDER BY l.o;
    RETURN QUERY
    SELECT (v.o - 1)::integer FROM unnest(p_va, p_n) WITH ORDINALITY AS v(va, n, o)
    WHERE EXISTS (SELECT 1 FROM kol k WHERE k.va = v.va AND k.n_sanad = v.n AND COALESCE(k.noa, '') = '');
END $$;
