// The serial register's procedures over the session's tmp_tmpserial: a document's serial document
// written, rewritten and undone for each kind, with the events the life of a serial number gives,
// duplicates refused again at saving (also a second workstation's), the serials of a document
// loaded back, a purchase's serials moved to another goods item, and the upgrade that makes the
// serial document unique per document.
// Rows go in by hand throughout: what is tested is how the procedures move stored rows, with no
// writer of the program in between.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"

#include <QSqlError>
#include <QSqlQuery>

class SerialRegisterTest : public BuiltSchemaTest {
protected:
    void SetUp() override
    {
        BuiltSchemaTest::SetUp();
        if (HasFatalFailure())
            return;
        run("SET search_path TO hesab1, public; DELETE FROM serial_event; DELETE FROM serial_detail; DELETE FROM serial_master;"
            "DELETE FROM bargf; DELETE FROM kardex_an WHERE numfk = 50; SELECT serial_work_tables();"
            "DELETE FROM kala WHERE code IN (1, 3, 4, 9); INSERT INTO kala (code, name, ser) VALUES "
            "(1, 'گوشی', 1), (3, 'قطعه', 1), (4, 'بدنه', 1), (9, 'گوشی دیگر', 1)");
    }
    void run(const QString &sql, QSqlDatabase on = {})
    {
        QSqlQuery q(on.isValid() ? on : db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << "\n" << q.lastError().text().toStdString();
    }
    QString text(const QString &sql, QSqlDatabase on = {})
    {
        QSqlQuery q(on.isValid() ? on : db);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<%1>").arg(q.lastError().databaseText());
        return q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString();
    }
    // The document's serial document: sw 1 write, 2 rewrite, 3 undo; the message of a refusal.
    QString master(int sw, int kind, int number, QSqlDatabase on = {})
    {
        return text(QStringLiteral("SELECT sp_serialmaster(%1, 0, '1403/02/01', %2, %3, '10:00:00', 'شرح', 'گيرنده', 1, "
                                   "COALESCE((SELECT id FROM serial_master WHERE numfact = %2 AND va_fact = serial_kind_letter(%3)), 0))")
                        .arg(sw)
                        .arg(number)
                        .arg(kind),
                    on);
    }
    // The register: serial:status:letter:number:warehouse, by serial text.
    QString registered()
    {
        return text("SELECT COALESCE(string_agg(ser || ':' || status || ':' || trim(va_detail) || ':' || fact_detail || ':' || "
                    "anbarcode, ' ' ORDER BY ser, id), '') FROM serial_detail");
    }
    // The events of a serial text: status/master letter and number, oldest first.
    QString events(const char *serial)
    {
        return text(QStringLiteral("SELECT COALESCE(string_agg(e.statusevent || '/' || m.va_fact || m.numfact, ' ' ORDER BY e.id), '') "
                                   "FROM serial_event e JOIN serial_master m ON m.id = e.idmaster "
                                   "WHERE e.idser IN (SELECT id FROM serial_detail WHERE ser = '%1')")
                        .arg(QString::fromLatin1(serial)));
    }
    // Serials of goods 1 registered by hand, in stock at warehouse 2 unless a state says otherwise.
    void store(const QString &values) { run("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail, anbarcode) VALUES " + values); }
    // The document's rows in tmp_tmpserial, fresh.
    void rows(const QString &values)
    {
        run("DELETE FROM tmp_tmpserial");
        run("INSERT INTO tmp_tmpserial (kalacode, ser, selected, code, tag, anbarcode, radif) VALUES " + values);
    }
    QString idOf(const char *serial) { return text(QStringLiteral("SELECT id FROM serial_detail WHERE ser = '%1'").arg(QString::fromLatin1(serial))); }
};

TEST_F(SerialRegisterTest, PurchaseAndProductionRegisterRewriteAndUndo)
{
    // Purchase 5 brings three serials in; one of them was last returned to a supplier (accepted).
    store("(1, 'R9', 0, 'b', 8, 2)");
    rows("(1, 'S1', 0, NULL, 1, 2, 1), (1, 'S2', 0, NULL, 1, 2, 2), (1, 'S3', 0, NULL, 1, 2, 3), (1, '', 0, NULL, 1, 2, 4)");
    EXPECT_NE(master(1, 1, 5).toInt(), 0);
    EXPECT_EQ(registered(), "R9:0:b:8:2 S1:1:k:5:2 S2:1:k:5:2 S3:1:k:5:2");
    EXPECT_EQ(events("S2"), "0/k5");
    EXPECT_EQ(text("SELECT string_agg(radif::text, ',' ORDER BY idser) FROM serial_event"), "1,2,3");

    // Reopened: its three serials come back; S2 removed, S4 added, the second save rewrites.
    run("SELECT sp_serialkalanotsave(5, 1::smallint, (SELECT id FROM serial_master WHERE numfact = 5 AND va_fact = 'k'), '')");
    EXPECT_EQ(text("SELECT string_agg(ser || ':' || radif || ':' || selected || ':' || tag, ' ' ORDER BY radif) FROM tmp_tmpserial"),
              "S1:1:0:0 S2:2:0:0 S3:3:0:0");
    run("UPDATE tmp_tmpserial SET selected = 1 WHERE ser = 'S2'; "
        "INSERT INTO tmp_tmpserial (kalacode, ser, selected, tag, anbarcode, radif) VALUES (1, 'S4', 0, 1, 2, 3)");
    master(2, 1, 5);
    EXPECT_EQ(registered(), "R9:0:b:8:2 S1:1:k:5:2 S2:2:k:5:2 S3:1:k:5:2 S4:1:k:5:2");
    EXPECT_EQ(events("S1"), "0/k5 1/k5");
    EXPECT_EQ(events("S2"), "0/k5 2/k5");
    EXPECT_EQ(events("S4"), "1/k5");
    EXPECT_EQ(text("SELECT count(*) FROM serial_master WHERE numfact = 5 AND va_fact = 'k'"), "1");

    // Production run 7: only the rows tagged for its goods take part.
    rows("(3, 'P1', 0, NULL, 1, 1, 1), (4, 'P2', 0, NULL, 0, 1, 1)");
    master(1, 5, 7);
    EXPECT_EQ(text("SELECT string_agg(ser || ':' || trim(va_detail) || fact_detail, ' ') FROM serial_detail WHERE codk IN (3, 4)"),
              "P1:t7");

    // The purchase deleted: its serials leave the register; the serial document stays.
    master(3, 1, 5);
    EXPECT_EQ(registered(), "P1:1:t:7:1 R9:0:b:8:2 S2:2:k:5:2");
    EXPECT_EQ(text("SELECT count(*) FROM serial_master WHERE numfact = 5"), "1");
}

TEST_F(SerialRegisterTest, DuplicatesAreRefusedAtSavingWithNothingWritten)
{
    store("(2, 'D1', 1, 'k', 3, 1), (2, 'GONE', 2, 'k', 3, 1)");
    struct Case {
        const char *name;
        const char *rows;
        const char *message;
    } cases[] = {
        {"held by another goods", "(1, 'd1', 0, NULL, 1, 2, 1)", "کاربر گرامي! شماره سريال 'd1' تكراري مي باشد "},
        {"twice on the document", "(1, 'N1', 0, NULL, 1, 2, 1), (1, 'N1', 0, NULL, 1, 2, 2)",
         "کاربر گرامي! شماره سريال 'N1' تكراري مي باشد "},
        {"a removed serial is free again", "(1, 'GONE', 0, NULL, 1, 2, 1)", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows(QString::fromLatin1(c.rows));
        const QString before = registered();
        const QString outcome = master(1, 1, 11);
        if (c.message) {
            EXPECT_TRUE(outcome.contains(QString::fromUtf8(c.message))) << outcome.toStdString();
            EXPECT_EQ(registered(), before);
            EXPECT_EQ(text("SELECT count(*) FROM serial_master WHERE numfact = 11"), "0");
        } else {
            EXPECT_NE(outcome.toInt(), 0) << outcome.toStdString();
        }
    }
}

// The register is asked only when it holds a text between the document's first and last (lowered):
// texts at either end, in the middle, and neighbours that are no match.
TEST_F(SerialRegisterTest, TheRegisterCheckAroundTheDocumentsTexts)
{
    store("(2, 'A5', 1, 'k', 3, 1), (2, 'C1', 1, 'k', 3, 1)");
    struct Case {
        const char *name;
        const char *rows;
        const char *clash;
    } cases[] = {
        {"the register's text in the middle", "(1, 'A1', 0, NULL, 1, 2, 1), (1, 'a5', 0, NULL, 1, 2, 2), (1, 'A9', 0, NULL, 1, 2, 3)", "a5"},
        {"at the first", "(1, 'a5', 0, NULL, 1, 2, 1), (1, 'A6', 0, NULL, 1, 2, 2)", "a5"},
        {"at the last", "(1, 'A2', 0, NULL, 1, 2, 1), (1, ' c1 ', 0, NULL, 1, 2, 2)", "c1"},
        {"between them but no match", "(1, 'A4', 0, NULL, 1, 2, 1), (1, 'A6', 0, NULL, 1, 2, 2)", nullptr},
        {"in a gap of the register", "(1, 'B1', 0, NULL, 1, 2, 1), (1, 'B2', 0, NULL, 1, 2, 2)", nullptr},
    };
    int number = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows(QString::fromLatin1(c.rows));
        run("BEGIN");
        const QString outcome = master(1, 1, ++number);
        run("ROLLBACK");
        if (c.clash)
            EXPECT_TRUE(outcome.contains(QStringLiteral("شماره سريال '%1' تكراري").arg(QString::fromLatin1(c.clash)))) << outcome.toStdString();
        else
            EXPECT_NE(outcome.toInt(), 0) << outcome.toStdString();
    }
}

// The document's own texts are told apart by the exact (trimmed) text, whatever their hashes: a
// text twice is refused, texts differing in case or only sharing a hash are not, and the register
// is still asked about them. %1 and %2 are two texts of one hash, found here.
TEST_F(SerialRegisterTest, TheDocumentsOwnTextsAreComparedExactly)
{
    const QString pair = text("SELECT string_agg(s, ',' ORDER BY s) FROM (SELECT 'c' || g AS s FROM generate_series(1, 400000) g) x "
                              "WHERE hashtext(s) = (SELECT hashtext('c' || g) FROM generate_series(1, 400000) g "
                              "GROUP BY 1 HAVING count(*) = 2 ORDER BY 1 LIMIT 1)");
    const QStringList same = pair.split(QLatin1Char(','));
    ASSERT_EQ(same.size(), 2) << pair.toStdString();
    store("(2, 'R1', 1, 'k', 3, 1)");
    struct Case {
        const char *name;
        int kind;
        const char *rows;
        const char *stored;   // registered for this case alone
        const char *clash;
    } cases[] = {
        {"one text twice", 1, "(1, 'A1', 0, NULL, 1, 2, 1), (1, 'A2', 0, NULL, 1, 2, 2), (1, 'A1', 0, NULL, 1, 2, 3)", nullptr, "A1"},
        {"twice once trimmed", 1, "(1, ' A1 ', 0, NULL, 1, 2, 1), (1, 'A1', 0, NULL, 1, 2, 2)", nullptr, "A1"},
        {"differing in case only", 1, "(1, 'K1', 0, NULL, 1, 2, 1), (1, 'k1', 0, NULL, 1, 2, 2)", nullptr, nullptr},
        {"differing in case, one registered", 1, "(1, 'r1', 0, NULL, 1, 2, 1), (1, 'R1', 0, NULL, 1, 2, 2)", nullptr, "r1"},
        {"two texts of one hash", 1, "(1, '%1', 0, NULL, 1, 2, 1), (1, '%2', 0, NULL, 1, 2, 2)", nullptr, nullptr},
        {"one hash, the second registered", 1, "(1, '%1', 0, NULL, 1, 2, 1), (1, '%2', 0, NULL, 1, 2, 2)", "%2", "%2"},
        {"empty texts left out", 1, "(1, '', 0, NULL, 1, 2, 1), (1, ' ', 0, NULL, 1, 2, 2), (1, 'E1', 0, NULL, 1, 2, 3)", nullptr, nullptr},
        {"a removed row left out", 1, "(1, 'S1', 1, NULL, 1, 2, 1), (1, 'S1', 0, NULL, 1, 2, 2)", nullptr, nullptr},
        {"a run's untagged rows counted too", 5, "(3, 'P1', 0, NULL, 0, 1, 1), (3, 'P1', 0, NULL, 1, 1, 2)", nullptr, "P1"},
        {"a run's untagged row not asked of the register", 5, "(3, 'R1', 0, NULL, 0, 1, 1), (3, 'P2', 0, NULL, 1, 1, 2)", nullptr, nullptr},
    };
    const auto named = [&same](const char *s) {
        return QString::fromLatin1(s).replace(QStringLiteral("%1"), same[0]).replace(QStringLiteral("%2"), same[1]);
    };
    int number = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rows(named(c.rows));
        run("BEGIN");
        if (c.stored)
            store(QStringLiteral("(2, '%1', 1, 'k', 3, 1)").arg(named(c.stored).toUpper()));
        const QString outcome = master(1, c.kind, ++number);
        run("ROLLBACK");
        if (c.clash)
            EXPECT_TRUE(outcome.contains(QStringLiteral("شماره سريال '%1' تكراري").arg(named(c.clash)))) << outcome.toStdString();
        else
            EXPECT_NE(outcome.toInt(), 0) << outcome.toStdString();
    }
}

// The new serials' events are written with them: each under its own line, a text typed with
// spaces around it included (it is stored trimmed).
TEST_F(SerialRegisterTest, NewSerialsEventsKeepTheirLines)
{
    rows("(1, ' P1 ', 0, NULL, 1, 2, 7), (1, 'P2', 0, NULL, 1, 2, 8)");
    EXPECT_NE(master(1, 1, 5).toInt(), 0);
    EXPECT_EQ(text("SELECT string_agg(d.ser || ':' || e.statusevent || ':' || e.radif || ':' || e.anbar, ' ' ORDER BY e.id) "
                   "FROM serial_event e JOIN serial_detail d ON d.id = e.idser"),
              "P1:0:7:2 P2:0:8:2");
    // The session's marker is left on the document, as the other kinds leave it.
    EXPECT_EQ(text("SELECT id_master || '/' || statusmaster FROM tmp_identitymaster"),
              text("SELECT id || '/0' FROM serial_master WHERE numfact = 5"));
}

// A first save's new serials: the typed rows only (trimmed; blank, chosen and, for a production run,
// untagged rows left out), their ids drawn in goods, line and row order, and their events written
// in the same order with each row's own line.
TEST_F(SerialRegisterTest, NewSerialsAreTheTypedRowsInGoodsAndLineOrder)
{
    struct Case {
        int kind;
        const char *rows; // kalacode, ser, selected, code, tag, anbarcode, radif
        const char *written; // serial:goods:line by register id
    };
    const Case cases[] = {
        {1, "(3, ' B2 ', 0, NULL, 1, 2, 2), (1, 'A2', 0, NULL, 1, 2, 2), (1, '  ', 0, NULL, 1, 2, 3), "
            "(1, 'A1', 0, NULL, 1, 2, 1), (1, 'X9', 1, NULL, 1, 2, 4)",
         "A1:1:1 A2:1:2 B2:3:2"},
        {1, "(1, 'C2', 0, NULL, 0, 2, 1), (1, 'C1', 0, NULL, 1, 2, 1)", "C2:1:1 C1:1:1"},
        {5, "(1, 'P1', 0, NULL, 0, 2, 1), (4, 'P3', 0, NULL, 1, 2, 1), (1, ' P2', 0, NULL, 1, 2, 2)", "P2:1:2 P3:4:1"},
    };
    int number = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        run("DELETE FROM serial_event; DELETE FROM serial_detail");
        rows(QString::fromLatin1(c.rows));
        EXPECT_NE(master(1, c.kind, ++number).toInt(), 0);
        const QString byEvent = text("SELECT COALESCE(string_agg(d.ser || ':' || d.codk || ':' || e.radif, ' ' ORDER BY e.id), '') "
                                     "FROM serial_event e JOIN serial_detail d ON d.id = e.idser");
        EXPECT_EQ(byEvent, QString::fromLatin1(c.written));
        EXPECT_EQ(text("SELECT COALESCE(string_agg(d.ser || ':' || d.codk || ':' || e.radif, ' ' ORDER BY d.id), '') "
                       "FROM serial_event e JOIN serial_detail d ON d.id = e.idser"),
                  byEvent);
    }
}

// A purchase of thousands of serials takes a bounded number of advisory locks (one per bucket of
// texts), so a large batch cannot exhaust the server's lock table.
TEST_F(SerialRegisterTest, ALargeBatchTakesBoundedLocks)
{
    run("DELETE FROM tmp_tmpserial; INSERT INTO tmp_tmpserial (kalacode, ser, selected, tag, anbarcode, radif) "
        "SELECT 1, 'L' || g, 0, 1, 2, g FROM generate_series(1, 5000) g");
    run("BEGIN");
    EXPECT_NE(master(1, 1, 5).toInt(), 0);
    const int locks = text("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid() AND classid = 8080")
                          .toInt();
    EXPECT_GT(locks, 0);
    EXPECT_LE(locks, 256);
    EXPECT_EQ(text("SELECT count(*) FROM serial_event"), "5000");
    run("ROLLBACK");
}

TEST_F(SerialRegisterTest, TwoWorkstationsRegisteringOneSerial)
{
    QSqlDatabase other = database.connect(QStringLiteral("second_serial_station"));
    run("SET search_path TO hesab1, public; SELECT serial_work_tables(); SET lock_timeout = '1s'", other);
    run("INSERT INTO tmp_tmpserial (kalacode, ser, selected, tag, anbarcode, radif) VALUES (1, 'X1', 0, 1, 1, 1)", other);
    rows("(1, 'X1', 0, NULL, 1, 2, 1)");
    // The first saves and has not committed: the second waits on the serial's lock, not past it.
    run("BEGIN");
    EXPECT_NE(master(1, 1, 5).toInt(), 0);
    run("BEGIN", other);
    EXPECT_TRUE(master(1, 1, 6, other).contains(QStringLiteral("lock timeout"))) << master(1, 1, 6, other).toStdString();
    run("ROLLBACK", other);
    run("COMMIT");
    // After the first's commit the second's check, passed when it typed the serial, is made again.
    EXPECT_TRUE(master(1, 1, 6, other).contains(QStringLiteral("کاربر گرامي! شماره سريال 'X1' تكراري مي باشد ")));
    EXPECT_EQ(registered(), "X1:1:k:5:2");
    other.close();
}

TEST_F(SerialRegisterTest, SaleReturnsAndTransfersMoveRegisteredSerials)
{
    store("(1, 'S1', 1, 'k', 5, 2), (1, 'S2', 1, 'k', 5, 2), (1, 'S3', 1, 'k', 5, 2), (1, 'S4', 0, 'f', 901, 2)");
    // Sale 900 of S1 and S2 (chosen rows: selected 1).
    rows(QStringLiteral("(1, 's1', 1, %1, 0, 2, 1), (1, 'S2', 1, %2, 0, 2, 2)").arg(idOf("S1"), idOf("S2")));
    master(1, 0, 900);
    EXPECT_EQ(registered(), "S1:0:f:900:2 S2:0:f:900:2 S3:1:k:5:2 S4:0:f:901:2");
    // A serial another invoice sold meanwhile refuses the whole rewrite.
    rows(QStringLiteral("(1, 'S1', 1, %1, 0, 2, 1), (1, 'S4', 1, %2, 0, 2, 2)").arg(idOf("S1"), idOf("S4")));
    EXPECT_TRUE(master(2, 0, 900).contains(QStringLiteral(" کاربر گرامي اين سريال خارج شده است 'S4'")));
    EXPECT_EQ(registered(), "S1:0:f:900:2 S2:0:f:900:2 S3:1:k:5:2 S4:0:f:901:2");
    // Rewritten with S2 no longer chosen: S2 goes back to stock.
    rows(QStringLiteral("(1, 'S1', 1, %1, 0, 2, 1), (1, 'S2', 0, %2, 0, 2, 2)").arg(idOf("S1"), idOf("S2")));
    master(2, 0, 900);
    EXPECT_EQ(registered(), "S1:0:f:900:2 S2:1:f:0:2 S3:1:k:5:2 S4:0:f:901:2");
    EXPECT_EQ(events("S2"), "0/f900 2/f900");

    // Sales return 30 of invoice 900 into warehouse 3; undone, S1 is sold on 900 again.
    run("INSERT INTO bargf (codbr_, numfact, codekala, meg, codeanbar) VALUES (30, 900, 1, 1, 3)");
    run("SELECT count(*) FROM sp_serialkala(2, 30)");
    run("SELECT sp_serialkalanotsave(30, 2::smallint, 0, '')");
    EXPECT_EQ(text("SELECT string_agg(ser || ':' || selected, ' ' ORDER BY ser) FROM tmp_tmpserial"), "S1:0");
    run("UPDATE tmp_tmpserial SET selected = 1");
    master(1, 2, 30);
    EXPECT_EQ(text("SELECT status || trim(va_detail) || fact_detail || '@' || anbarcode FROM serial_detail WHERE ser = 'S1'"), "1c30@3");
    master(3, 2, 30);
    EXPECT_EQ(text("SELECT status || trim(va_detail) || fact_detail FROM serial_detail WHERE ser = 'S1'"), "0f900");

    // Purchase return 40 of S3, rewritten without it: back in stock.
    rows(QStringLiteral("(1, 'S3', 1, %1, 0, 2, 1)").arg(idOf("S3")));
    master(1, 3, 40);
    EXPECT_EQ(text("SELECT status || trim(va_detail) || fact_detail FROM serial_detail WHERE ser = 'S3'"), "0b40");
    rows(QStringLiteral("(1, 'S3', 0, %1, 0, 2, 1)").arg(idOf("S3")));
    master(2, 3, 40);
    EXPECT_EQ(text("SELECT status || trim(va_detail) || fact_detail FROM serial_detail WHERE ser = 'S3'"), "1k0");

    // Transfer 50 from warehouse 2 to 4.
    run("INSERT INTO kardex_an (codekala, codanbar, megs, va, numfk) VALUES (1, 2, 1, 'E', 50); "
        "INSERT INTO kardex_an (codekala, codanbar, megv, va, numfk) VALUES (1, 4, 1, 'e', 50)");
    rows(QStringLiteral("(1, 'S3', 1, %1, 0, 2, 1)").arg(idOf("S3")));
    master(1, 6, 50);
    EXPECT_EQ(text("SELECT status || '@' || anbarcode || ' ' || sharh FROM serial_detail WHERE ser = 'S3'"), "1@4 انتقال به انبار 4");
    EXPECT_EQ(text("SELECT string_agg(statusevent || '@' || anbar, ' ' ORDER BY id) FROM serial_event "
                   "WHERE idmaster = (SELECT id FROM serial_master WHERE va_fact = 'e')"),
              "0@4");
}

TEST_F(SerialRegisterTest, APurchasesSerialsMoveToAnotherGoods)
{
    rows("(1, 'M1', 0, NULL, 1, 2, 1), (1, 'M2', 0, NULL, 1, 2, 2)");
    const QString id = master(1, 1, 5);
    run("INSERT INTO kharid_f (numkh, codekala, meg) VALUES (5, 1, 2)");
    run(QStringLiteral("SELECT sp_serialtransfer(1, 1, 9, 5, %1)").arg(id));
    EXPECT_EQ(text("SELECT string_agg(codk || ':' || ser || ':' || status, ' ' ORDER BY ser) FROM serial_detail"), "9:M1:1 9:M2:1");
    EXPECT_EQ(text("SELECT codekala FROM kharid_f WHERE numkh = 5"), "9");
    // A sold serial of the goods stops the move.
    run("UPDATE serial_detail SET status = 0 WHERE ser = 'M1'");
    EXPECT_TRUE(text(QStringLiteral("SELECT sp_serialtransfer(1, 9, 1, 5, %1)").arg(id))
                    .contains(QStringLiteral("کاربر گرامي! فاکتور داراي سريال استفاده شده است . امکان انتقال نيست")));
    run("DELETE FROM kharid_f WHERE numkh = 5");
}

TEST_F(SerialRegisterTest, TheUpgradeMergesTheSerialDocumentsOfOneInvoice)
{
    run("DROP INDEX ux_serial_master_document; "
        "INSERT INTO serial_master (id, numfact, va_fact) VALUES (71, 7, 'f'), (72, 7, 'f'), (73, 8, 'f'); "
        "INSERT INTO serial_event (idser, idmaster, statusevent) VALUES (1, 71, 0), (2, 72, 0), (3, 73, 0)");
    ASSERT_TRUE(SchemaBuilder::build(db, QStringLiteral("hesab1")).ok()) << errorLog().toStdString();
    run("SET search_path TO hesab1, public");
    EXPECT_EQ(text("SELECT string_agg(id::text, ',' ORDER BY id) FROM serial_master"), "71,73");
    EXPECT_EQ(text("SELECT string_agg(idmaster::text, ',' ORDER BY idser) FROM serial_event"), "71,71,73");
    EXPECT_EQ(text("SELECT count(*) FROM pg_indexes WHERE indexname = 'ux_serial_master_document'"), "1");
    // The same document saved twice for the first time rewrites its one serial document.
    rows("(1, 'U1', 0, NULL, 1, 2, 1)");
    EXPECT_EQ(master(1, 0, 7), "71");
}
