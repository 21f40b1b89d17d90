-- Checks and postings of the room-reservation hotel tables. A refusal raises its text, so the
-- whole saving statement is undone.

-- A room number once per room type; a room type and a service name once per hotel.
CREATE OR REPLACE FUNCTION trg_room_iu() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM roomtb r WHERE r.trid = NEW.trid AND r.noroom = NEW.noroom AND r.mid <> NEW.mid) THEN
        RAISE EXCEPTION 'اين عنوان براي اتاق وجود دارد ';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_room_iu AFTER INSERT OR UPDATE ON roomtb FOR EACH ROW EXECUTE FUNCTION trg_room_iu();

CREATE OR REPLACE FUNCTION trg_typeroom_iu() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM typeroomtb t WHERE t.hid = NEW.hid AND t.nameroom = NEW.nameroom AND t.mid <> NEW.mid) THEN
        RAISE EXCEPTION 'اين عنوان وجود دارد ';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_typeroom_iu AFTER INSERT OR UPDATE ON typeroomtb FOR EACH ROW EXECUTE FUNCTION trg_typeroom_iu();

CREATE OR REPLACE FUNCTION trg_servicetb_iu() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM servicetb s WHERE s.hid = NEW.hid AND s.namet = NEW.namet AND s.mid <> NEW.mid) THEN
        RAISE EXCEPTION 'اين عنوان وجود دارد ';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_servicetb_iu AFTER INSERT OR UPDATE ON servicetb FOR EACH ROW EXECUTE FUNCTION trg_servicetb_iu();

-- No more guests in a room of a reception than the room has beds.
CREATE OR REPLACE FUNCTION trg_validation_ui() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF (SELECT count(*) FROM grectb g WHERE g.recid = NEW.recid AND g.roomid = NEW.roomid)
       > (SELECT r.tedadbed FROM roomtb r WHERE r.mid = NEW.roomid) THEN
        RAISE EXCEPTION 'ظرفيت اتاق تکميل است';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_validation_ui AFTER INSERT OR UPDATE ON grectb FOR EACH ROW EXECUTE FUNCTION trg_validation_ui();

-- A room is booked once at a time in its hotel: a stay may begin on the day another ends.
CREATE OR REPLACE FUNCTION trg_rrectvalidate_ui() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    f varchar := NEW.startdate;
    t varchar := NEW.enddate;
BEGIN
    IF EXISTS (
        SELECT 1 FROM rrectb o
        JOIN rectb ro ON ro.mid = o.recid
        WHERE o.rid = NEW.rid AND o.mid <> NEW.mid
          AND ro.hid = (SELECT r.hid FROM rectb r WHERE r.mid = NEW.recid)
          AND (f BETWEEN o.startdate AND decrement_date(o.enddate, 1)
               OR t BETWEEN fn_adddate(o.startdate, 1) AND o.enddate
               OR o.startdate BETWEEN f AND decrement_date(t, 1)
               OR o.enddate BETWEEN fn_adddate(f, 1) AND t)) THEN
        RAISE EXCEPTION 'اين اتاق مشغول مي باشد ، قادر به رزرو نيستيد';
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_rrectvalidate_ui AFTER INSERT OR UPDATE ON rrectb FOR EACH ROW EXECUTE FUNCTION trg_rrectvalidate_ui();

-- A reception: checked, and with tagc 1 posted to the ledger (the person's debit, the income's
-- credit, the marketer's fee as his credit and an expense) and to an income document, its earlier
-- postings replaced; it then holds tagc 2.
CREATE OR REPLACE FUNCTION trg_rectb_iu() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    description text;
    income integer;
    expense integer;
    has_visitor boolean := COALESCE(NEW.visitorcode, 0) > 0;
    number text := rpad(COALESCE(NEW.norec, ''), 30);
BEGIN
    SELECT ' پذيرش شماره ' || COALESCE(NEW.norec, '') || ' شماره اتاق ' || COALESCE(r.noroom, '') || ' '
           || COALESCE(r.tedadbed::text, '') || ' تخت ' || '_' || 'قيمت' || COALESCE(r.price::text, '') || ' '
           || COALESCE(NEW.note, '')
    INTO description
    FROM rrectb x JOIN roomtb r ON r.mid = x.rid WHERE x.recid = NEW.mid ORDER BY x.mid LIMIT 1;
    description := COALESCE(description, ' پذيرش شماره ' || COALESCE(NEW.norec, '') || ' شماره اتاق ' || ' '
                                         || ' تخت ' || '_' || 'قيمت' || ' ' || COALESCE(NEW.note, ''));
    SELECT CASE WHEN trim(s.name) ~ '^-?[0-9]+$' THEN trim(s.name)::integer END INTO income FROM setting s WHERE s.code = 583;
    SELECT CASE WHEN trim(s.name) ~ '^-?[0-9]+$' THEN trim(s.name)::integer END INTO expense FROM setting s WHERE s.code = 89;

    IF COALESCE(NEW.pid, 0) < 1 THEN
        RAISE EXCEPTION ' هيچ شخصي انتخاب نشده است  و يا کد شخص نامعتبر مي باشد';
    END IF;
    IF COALESCE(income, 0) < 1 THEN
        RAISE EXCEPTION ' لطفا کد پيش فرض در امد را در پيش فرض ها تعريف نماييد';
    END IF;
    IF has_visitor AND COALESCE(expense, 0) < 1 THEN
        RAISE EXCEPTION ' لطفا کد پيش فرض هزینه را در پيش فرض ها تعريف نماييد';
    END IF;
    IF COALESCE(NEW.tagc, 0) <> 2 THEN
        IF EXISTS (SELECT 1 FROM rectb o WHERE o.hid = NEW.hid AND o.norec = NEW.norec AND o.mid <> NEW.mid) THEN
            RAISE EXCEPTION 'اين شماره پذيرش تکراري مي باشد ';
        END IF;
        IF f_datevalidate(NEW.datec) = 0 THEN
            RAISE EXCEPTION 'تاريخ وارد شده اشتباه مي باشد ';
        END IF;
    END IF;
    IF NEW.tagc = 1 THEN
        DELETE FROM kol WHERE n_sanad = NEW.mid AND va = 'C' AND noa IN ('e', 'm', 'h');
        INSERT INTO kol (codkol, noa, va, cod_n, n_sanad, date1, sharh, bed, bes) VALUES
            (NEW.pid, 'm', 'C', 0, NEW.mid, NEW.datec, description, NEW.pricekol, 0),
            (income, 'e', 'C', 0, NEW.mid, NEW.datec, description, 0, NEW.pricekol);
        IF has_visitor THEN
            INSERT INTO kol (codkol, noa, va, cod_n, n_sanad, date1, sharh, bed, bes) VALUES
                (NEW.visitorcode, 'm', 'C', 0, NEW.mid, NEW.datec,
                 'ويزيتوري پذيرش شماره ' || number || ' ' || description, 0, COALESCE(NEW.visitorprice, 0)),
                (expense, 'h', 'C', 0, NEW.mid, NEW.datec,
                 'هزينه ويزيتور پذيرش ' || number || ' ' || description, COALESCE(NEW.visitorprice, 0), 0);
        END IF;
        DELETE FROM dara WHERE n_sanad = NEW.mid AND type = 'f' AND va = 4 AND hasel = income;
        INSERT INTO dara (date1, hasel, sharh, mab, va, n_sanad, type)
        VALUES (NEW.datec, income, description, NEW.pricekol, 4, NEW.mid, 'f');
        UPDATE rectb SET tagc = 2 WHERE mid = NEW.mid;
    END IF;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_rectb_iu AFTER INSERT OR UPDATE ON rectb FOR EACH ROW EXECUTE FUNCTION trg_rectb_iu();

-- A used service with tagc 1: an income document, the guest's debit and the income's credit;
-- it then holds tagc 2.
CREATE OR REPLACE FUNCTION trg_sabtsanadserv_u() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    income integer;
    person integer;
    description text := 'ثبت اتومات استفاده از خدمات';
BEGIN
    IF COALESCE(NEW.tagc, 0) <> 1 THEN
        RETURN NULL;
    END IF;
    SELECT CASE WHEN trim(s.name) ~ '^-?[0-9]+$' THEN trim(s.name)::integer END INTO income FROM setting s WHERE s.code = 584;
    SELECT r.pid INTO person FROM rectb r WHERE r.mid = NEW.recid;
    INSERT INTO dara (date1, hasel, va, mab, sharh, n_sanad, type)
    VALUES (NEW.datec, income, 4, NEW.price, description, NEW.mid, 'B');
    INSERT INTO kol (codkol, noa, va, cod_n, n_sanad, date1, sharh, bed, bes) VALUES
        (person, 'm', 'B', 0, NEW.mid, NEW.datec, description, NEW.price, 0),
        (income, 'e', 'B', 0, NEW.mid, NEW.datec, description, 0, NEW.price);
    UPDATE sabtservtb SET tagc = 2 WHERE mid = NEW.mid;
    RETURN NULL;
END
$$;
CREATE TRIGGER trg_sabtsanadserv_u AFTER UPDATE ON sabtservtb FOR EACH ROW EXECUTE FUNCTION trg_sabtsanadserv_u();

-- The kinds of the hotel lists.
INSERT INTO hotelgrouptb (mid, title) VALUES
    (1, 'گروه هتل'), (2, 'نوع اشخاص'), (3, 'نوع اقامت'), (4, 'نوع سرويس'), (5, 'نوع خدمات'),
    (6, 'نوع امکانات'), (7, 'نسبت هاي فاميلي'), (8, 'نوع رزرو'), (9, 'وضعيت اتاق'), (10, 'نوع فايل اسکن')
ON CONFLICT (mid) DO NOTHING;
