-- The receipts among the rows the recount's last write kept (kardex_walk_rows, 810): whether one
-- follows a walk's start is one probe here, where the index of every kept row reads back over all
-- of the item's kept rows.
CREATE INDEX IF NOT EXISTS kardex_walk_rows_receipts ON kardex_walk_rows (codekala, date1, class, num)
    WHERE va IN ('v', 'd', 'b', 'T') AND megv > 0;
