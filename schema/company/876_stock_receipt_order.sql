-- The receipts of a goods item's card in the recount's walk order. The walk's start looks for the
-- last receipt before a row and for any receipt after it: one probe here each, where the index of
-- every row would read back over the sales since the last receipt (the whole card of an item never
-- received), and the index of kinds would read every item's receipts.
CREATE INDEX IF NOT EXISTS kardex_an_receipts ON kardex_an (codekala, date1, kardex_walk_class(va, megv, megs, 'u'), num)
    WHERE va IN ('v', 'd', 'b', 'T') AND megv > 0;
