-- The truck waybill a purchase invoice was saved from: the purchase save refuses changing such an
-- invoice without its right (the waybill list writes the number).
ALTER TABLE waybill
    ADD COLUMN IF NOT EXISTS num_kharid integer;
CREATE INDEX IF NOT EXISTS waybill_purchase ON waybill (num_kharid);
