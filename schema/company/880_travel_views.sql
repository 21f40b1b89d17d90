-- Views of the travel agency's tables. A title is the classification list's text of the code; the
-- state of a request, stay or visa is one of four texts. A view that reads another follows it.

CREATE OR REPLACE FUNCTION request_state_text(p_status integer) RETURNS varchar LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE p_status WHEN 0 THEN ' قراردادشده' WHEN 1 THEN 'درحال انتظار' WHEN 2 THEN 'تاييد شده'
                         WHEN 3 THEN 'کنسل شده' END::varchar
$$;

CREATE OR REPLACE VIEW ashkhas_registery_vw AS
SELECT a.*, h.sharh AS hotelcosttitle, t.sharh AS ticketcosttitle, v.sharh AS visacosttitle
FROM ashkhas_registery a
LEFT JOIN tabaghehbandi h ON h.code = a.hotelcost
LEFT JOIN tabaghehbandi t ON t.code = a.ticketcost
LEFT JOIN tabaghehbandi v ON v.code = a.visacost;

CREATE OR REPLACE VIEW hazine_registery_vw AS
SELECT h.*, n.fname || ' ' || n.name AS pertitle
FROM hazine_registery h LEFT JOIN name_mo n ON n.code = h.percode;

CREATE OR REPLACE VIEW hotel_registery_vw AS
SELECT h.*, p.sharh AS placetitle, g.sharh AS gashttypetitle, r.sharh AS roomtypetitle,
       request_state_text(h.status) AS statustitle
FROM hotel_registery h
LEFT JOIN tabaghehbandi p ON p.code = h.place
LEFT JOIN tabaghehbandi g ON g.code = h.gashttype
LEFT JOIN tabaghehbandi r ON r.code = h.roomtype;

CREATE OR REPLACE VIEW hoteldarkhast_vw AS
SELECT d.*, h.name AS hoteltitle, s.name AS shakhstitle, request_state_text(d.status) AS statustitle
FROM darkhast_hotel d
LEFT JOIN name_mo h ON h.code = d.hotelcode
LEFT JOIN name_mo s ON s.code = d.pername;

CREATE OR REPLACE VIEW hotelreport_vw AS
SELECT v.*, q.date AS darkhastdate, q.darkhastnum, q.hoteltitle
FROM hotel_registery_vw v
LEFT JOIN LATERAL (
    SELECT d.date, d.darkhastnum, n.name AS hoteltitle
    FROM hoteldarkhastdetail x JOIN darkhast_hotel d ON d.code = x.hoteldarkhastcode
    LEFT JOIN name_mo n ON n.code = d.hotelcode
    WHERE x.hotelregisterycode = v.code LIMIT 1) q ON true;

CREATE OR REPLACE VIEW hotelreportnew_vw AS
SELECT a.fullname, a.hotelcost, h.*, q.date AS darkhastdate, q.darkhastnum, q.hotelcode, q.okdate, q.num AS taiednum,
       q.cost AS darkhastcost, p.sharh AS placetitle, g.sharh AS gashttypetitle,
       hn.name || ' ' || hn.fname AS family, pn.name || ' ' || pn.fname AS pernametitle
FROM ashkhas_registery a
LEFT JOIN hotel_registery h ON h.registerycode = a.registerycode
LEFT JOIN LATERAL (
    SELECT d.* FROM hoteldarkhastdetail x JOIN darkhast_hotel d ON d.code = x.hoteldarkhastcode
    WHERE x.hotelregisterycode = h.code LIMIT 1) q ON true
LEFT JOIN tabaghehbandi p ON p.code = h.place
LEFT JOIN tabaghehbandi g ON g.code = h.gashttype
LEFT JOIN name_mo hn ON hn.code = q.hotelcode
LEFT JOIN name_mo pn ON pn.code = q.pername;

CREATE OR REPLACE VIEW ticket_anbar_vw AS
SELECT t.*, m.sharh AS mabdatitle, g.sharh AS maghsadtitle, v.sharh AS vasiletitle, vt.sharh AS vasiletypetitle,
       CASE WHEN t.registerycode < 0 THEN o.name || ' ' || o.fname ELSE r.pername END AS registerytitle,
       p.name || ' ' || p.fname AS pertitle,
       CASE t.status WHEN 0 THEN 'موجود' WHEN 1 THEN 'فروخته شده' END AS statustitle
FROM ticket_anbar t
LEFT JOIN tabaghehbandi m ON m.code = t.mabda
LEFT JOIN tabaghehbandi g ON g.code = t.maghsad
LEFT JOIN tabaghehbandi v ON v.code = t.vasile
LEFT JOIN tabaghehbandi vt ON vt.code = t.vasiletype
LEFT JOIN registery r ON r.code = t.registerycode AND t.registerycode > 0
LEFT JOIN name_mo o ON o.code = -t.registerycode AND t.registerycode < 0
LEFT JOIN name_mo p ON p.code = t.percode
WHERE t.registerycode IS NULL OR t.registerycode <> 0;

CREATE OR REPLACE VIEW ticket_registery_detail_vw AS
SELECT d.*, a.fullname AS pertitle
FROM ticket_registery_detail d LEFT JOIN ashkhas_registery a ON a.code = d.percode;

CREATE OR REPLACE VIEW ticket_registery_vw AS
SELECT t.*, m.sharh AS mabdatitle, g.sharh AS maghsadtitle, v.sharh AS vasiletitle, vt.sharh AS vasiletypetitle,
       request_state_text(t.status) AS ticketstatustitle,
       CASE t.status WHEN 0 THEN 'رفت' WHEN 1 THEN 'برگشت' END AS statustitle
FROM ticket_registery t
LEFT JOIN tabaghehbandi m ON m.code = t.mabda
LEFT JOIN tabaghehbandi g ON g.code = t.maghsad
LEFT JOIN tabaghehbandi v ON v.code = t.vasile
LEFT JOIN tabaghehbandi vt ON vt.code = t.vasiletype;

CREATE OR REPLACE VIEW ticketdarkhast_vw AS
SELECT t.*, n.name AS ajanstitle, request_state_text(t.status) AS statustitle
FROM ticket_darkhast t LEFT JOIN name_mo n ON n.code = t.ajanscode;

CREATE OR REPLACE VIEW ticketreport_vw AS
SELECT v.*, q.darkhastdate, q.darkhastnum, q.ajanstitle
FROM ticket_registery_vw v
LEFT JOIN LATERAL (
    SELECT d.darkhastdate, d.darkhastnum, n.name AS ajanstitle
    FROM ticketdarkhastdetail x JOIN ticket_darkhast d ON d.code = x.ticketdarkhastcode
    LEFT JOIN name_mo n ON n.code = d.ajanscode
    WHERE x.ticketregisterycode = v.code LIMIT 1) q ON true;

CREATE OR REPLACE VIEW ticketreportnew_vw AS
SELECT a.fullname, a.ticketcost, t.date, t.vasiletype, t.time, t.count, t.comment, t.registerycode, t.status,
       t.ticketstatus, t.mabda, t.maghsad, s.ticketid, s.chairid, s.saderkonande, s.forushcost,
       request_state_text(t.status) AS ticketstatustitle, d.id AS ticketdarkhastdetailid
FROM ashkhas_registery a
LEFT JOIN ticket_registery_detail d ON d.percode = a.code
LEFT JOIN ticket_registery t ON t.code = d.ticketregisterycode
LEFT JOIN ticket_anbar s ON s.registerycode = d.id;

CREATE OR REPLACE VIEW tmpashkhas_registery_vw AS
SELECT a.*, h.sharh AS hotelcosttitle, t.sharh AS ticketcosttitle, v.sharh AS visacosttitle
FROM tmpashkhas_registery a
LEFT JOIN tabaghehbandi h ON h.code = a.hotelcost
LEFT JOIN tabaghehbandi t ON t.code = a.ticketcost
LEFT JOIN tabaghehbandi v ON v.code = a.visacost;

CREATE OR REPLACE VIEW tmpticketdarkhastdetail_vw AS
SELECT x.*, t.date, t.mabda, t.maghsad
FROM tmpticketdarkhastdetail x LEFT JOIN ticket_registery t ON t.code = x.ticketregisterycode;

CREATE OR REPLACE VIEW visa_registery_vw AS
SELECT v.*, c.sharh AS countrytitle, k.sharh AS visatypetitle, request_state_text(v.status) AS statustitle
FROM visa_registery v
LEFT JOIN tabaghehbandi c ON c.code = v.country
LEFT JOIN tabaghehbandi k ON k.code = v.visatype;

CREATE OR REPLACE VIEW registery_vw AS
SELECT r.*, m.sharh AS mabdatitle, g.sharh AS maghsadtitle, u.nameuser AS usertitle,
       n.name || ' ' || n.fname AS pertitle, a.sharh AS ashenaeititle
FROM registery r
LEFT JOIN tabaghehbandi m ON m.code = r.mabda
LEFT JOIN tabaghehbandi g ON g.code = r.maghsad
LEFT JOIN userk u ON u.codeuser = r.usercode
LEFT JOIN name_mo n ON n.code = r.percode
LEFT JOIN tabaghehbandi a ON a.code = r.ashenaei;
