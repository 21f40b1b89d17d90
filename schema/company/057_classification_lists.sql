-- Classification lists: every entry has a parent, -1 for a top-level entry.
UPDATE tabaghehbandi SET parent = -1 WHERE parent IS NULL;
ALTER TABLE tabaghehbandi ALTER COLUMN parent SET DEFAULT -1;
ALTER TABLE tabaghehbandi ALTER COLUMN parent SET NOT NULL;
SELECT add_primary_key('tabaghehbandi', 'code', 'pk_tabaghehbandi');
CREATE INDEX IF NOT EXISTS tabaghehbandi_kind ON tabaghehbandi (lower(va));
