-- The count of pieces of a gold movement, which the weight statement shows beside its weight.
ALTER TABLE tala ADD COLUMN IF NOT EXISTS tedad integer;
