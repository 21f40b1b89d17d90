-- Change logs of the received (chek) and paid (chek_p) cheques: every inserted, updated or
-- deleted row is copied with the operation and the time. One statement trigger per event.

CREATE OR REPLACE FUNCTION chek_darayafti_trigger() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        INSERT INTO chek_daryafri_log (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa,
                                       n_sa, pas, karg, sharh, numsanad, darsad, taf2, saiad_number,
                                       keeping_storage, updated_at, operation)
        SELECT num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa, n_sa, pas, karg, sharh,
               numsanad, darsad, taf2, saiad_number, keeping_storage, localtimestamp, 'Deleted'
        FROM deleted;
    ELSE
        INSERT INTO chek_daryafri_log (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa,
                                       n_sa, pas, karg, sharh, numsanad, darsad, taf2, saiad_number,
                                       keeping_storage, updated_at, operation)
        SELECT num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa, n_sa, pas, karg, sharh,
               numsanad, darsad, taf2, saiad_number, keeping_storage, localtimestamp,
               CASE TG_OP WHEN 'INSERT' THEN 'Inserted' ELSE 'Updated' END
        FROM inserted;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER chek_darayafti_trigger_insert AFTER INSERT ON chek
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION chek_darayafti_trigger();
CREATE TRIGGER chek_darayafti_trigger_update AFTER UPDATE ON chek
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION chek_darayafti_trigger();
CREATE TRIGGER chek_darayafti_trigger_delete AFTER DELETE ON chek
    REFERENCING OLD TABLE AS deleted FOR EACH STATEMENT EXECUTE FUNCTION chek_darayafti_trigger();

CREATE OR REPLACE FUNCTION chek_pardakhti_trigger() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        INSERT INTO chek_pardakhti_log (code, date1, codbank, nchek, mab, date2, codname, noa, nsanad, pas, sharh,
                                        numsanad, taf2, chekid, code_repeat, saiad_number, updated_at, operation)
        SELECT code, date1, codbank, nchek, mab, date2, codname, noa, nsanad, pas, sharh, numsanad, taf2, chekid,
               code_repeat, saiad_number, localtimestamp, 'Deleted'
        FROM deleted;
    ELSE
        INSERT INTO chek_pardakhti_log (code, date1, codbank, nchek, mab, date2, codname, noa, nsanad, pas, sharh,
                                        numsanad, taf2, chekid, code_repeat, saiad_number, updated_at, operation)
        SELECT code, date1, codbank, nchek, mab, date2, codname, noa, nsanad, pas, sharh, numsanad, taf2, chekid,
               code_repeat, saiad_number, localtimestamp, CASE TG_OP WHEN 'INSERT' THEN 'Inserted' ELSE 'Updated' END
        FROM inserted;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER chek_pardakhti_trigger_insert AFTER INSERT ON chek_p
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION chek_pardakhti_trigger();
CREATE TRIGGER chek_pardakhti_trigger_update AFTER UPDATE ON chek_p
    REFERENCING NEW TABLE AS inserted FOR EACH STATEMENT EXECUTE FUNCTION chek_pardakhti_trigger();
CREATE TRIGGER chek_pardakhti_trigger_delete AFTER DELETE ON chek_p
    REFERENCING OLD TABLE AS deleted FOR EACH STATEMENT EXECUTE FUNCTION chek_pardakhti_trigger();
