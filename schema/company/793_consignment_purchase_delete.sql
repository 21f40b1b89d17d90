-- The consignment purchase made for a book-trade sale, removed with the sale: its quantities go
-- back to the goods' consignment stock, then its header, lines, ledger lines (kind 'r' and the
-- supplier's −1006 line of kind 'k') and stock rows of kind 'v' go. The caller owns the
-- transaction and recounts the goods' stock columns.
CREATE OR REPLACE FUNCTION delfactorkharidamani(numfact integer)
RETURNS void LANGUAGE sql AS $$
    SELECT lock_stock_cards(ARRAY(SELECT f.codekala FROM kharid_f f
                                  WHERE f.numkh IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1)));
    UPDATE kala k SET mojudi_amani = COALESCE(k.mojudi_amani, 0) + l.meg
    FROM (SELECT f.codekala, sum(COALESCE(f.meg, 0)) AS meg FROM kharid_f f
          WHERE f.numkh IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1) GROUP BY f.codekala) l
    WHERE k.code = l.codekala;
    DELETE FROM kol WHERE va = 'r' AND n_sanad IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1);
    DELETE FROM kol WHERE va = 'k' AND noa = 'm' AND cod_n = -1006
        AND n_sanad IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1);
    DELETE FROM kardex_an WHERE va = 'v' AND numfk IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1);
    DELETE FROM kharid_f WHERE numkh IN (SELECT h.numkh FROM list_kharid h WHERE h.numfact = $1);
    DELETE FROM list_kharid h WHERE h.numfact = $1;
$$;
