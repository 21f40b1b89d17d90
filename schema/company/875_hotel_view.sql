-- One row per reception and booked room, with the hotel, the reservation kind, the person and the room.
CREATE OR REPLACE VIEW view_rectb AS
SELECT r.mid, r.hid, r.norec, r.datec, r.pid, r.note, r.typerec, h.namehotel,
       (SELECT s.title FROM subhotelgrouptb s WHERE s.mid = r.typerec) AS nametyperec,
       COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '') AS namec,
       x.rid, x.startdate, x.enddate, m.noroom, m.trid, m.tedadbed, m.price, m.offprice, m.state,
       r.pricekol, r.type
FROM rectb r
LEFT JOIN name_mo n ON n.code = r.pid
LEFT JOIN hoteltb h ON h.mid = r.hid
LEFT JOIN rrectb x ON x.recid = r.mid
LEFT JOIN roomtb m ON m.mid = x.rid;
