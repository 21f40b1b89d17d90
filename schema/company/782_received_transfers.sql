-- Received cheques of the old model and received transfers: the look-ups their number tests make.
CREATE INDEX IF NOT EXISTS chek_by_number ON chek (lower(num_chek));
CREATE INDEX IF NOT EXISTS hav_d_by_bank_number ON hav_d (cod_b, num);
CREATE INDEX IF NOT EXISTS hav_d_by_number ON hav_d (num) WHERE noa = 'o';
