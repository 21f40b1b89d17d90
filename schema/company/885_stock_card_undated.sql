-- A goods item's undated stock-card rows (date1 NULL, walked after every dated row). The saves'
-- write-back asks per goods item whether it has one; most cards have none, so the probe is one
-- page of this index, where an index of every row would read the item's whole card.
CREATE INDEX IF NOT EXISTS kardex_an_undated ON kardex_an (codekala) WHERE date1 IS NULL;
