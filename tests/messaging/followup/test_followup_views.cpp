// The follow-up windows offscreen, driven by keys: the book's done through its note panel, the
// templates form's editor with its placeholder list, the editor's refusal; each window grabbed.
#include "FollowUpFixture.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/FollowUpForms.h"
#include "messaging/followup/TfpeykherForm.h"
#include "messaging/followup/TfrmListPeygiriForm.h"
#include "messaging/sms/SendSms_FRMForm.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"
#include "support/ZipEntries.h"

#include <QFile>
#include <QXmlStreamReader>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

TEST_F(FollowUpTest, TheBookByKeys)
{
    const QString today = solar::today();
    // The first step is already done and went to user 2; the second is open and user 1's own,
    // which is what brings the follow-up into his book.
    const int code = followUp(1, {{.receiver = 2, .erja = today, .status = 1}, {.receiver = 1, .erja = today, .sharh = "تماس با آقاي رضايي"}});
    followUp(1, {{.receiver = 1, .erja = today, .sharh = "ارسال پيش فاکتور"}}, 0);
    Tfpeykher book;
    TfpeykherForm view(book);
    view.show();
    activate(view);
    // An assertion rather than an expectation, because the steps below select row 0 and read the
    // book at that row.
    ASSERT_EQ(view.grid->rowCount(), 2);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_book.png"));
    view.grid->setFocus();
    // Moving the grid's current cell must move book.row too, since the keys act on the book's row
    // and not on the grid.
    view.grid->setCurrentCell(0, 0);
    ASSERT_EQ(book.rows.at(book.row).codePeygiri, code);
    // F9 opens the note panel for the current follow-up. While it is open the book's own buttons,
    // such as new_btn, are disabled.
    press(Qt::Key_F9);
    ASSERT_TRUE(book.notePanel);
    EXPECT_TRUE(view.named("note_pnl")->isVisible());
    EXPECT_FALSE(view.named("new_btn")->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_book_note.png"));
    // The letters go to whichever widget has the focus, so the memo has to take it first.
    view.named("memo")->setFocus();
    typeLetters(QApplication::focusWidget(), QStringLiteral("تماس گرفته شد"));
    // F2 in the panel finishes the follow-up: va of the header becomes 0, the panel closes and the
    // typed note is stored as one more step.
    press(Qt::Key_F2);
    EXPECT_FALSE(book.notePanel);
    EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), 0);
    // The follow-up already had two steps, so the highest id is the one F2 added. Its text is the
    // typed note behind a fixed prefix.
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM paygere_detial WHERE code_pagery = %1 ORDER BY id DESC LIMIT 1").arg(code)),
              " انجام : تماس گرفته شد");
    // The done follow-up left the opening tab; Esc closes the book.
    EXPECT_EQ(view.grid->rowCount(), 1);
    EXPECT_TRUE(view.named("preview_btn")->isEnabled());
    EXPECT_TRUE(view.named("pictures_btn")->isEnabled());
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(FollowUpTest, TheTemplatesFormByKeys)
{
    TSendSms_FRM form;
    // The mode is set before the window is shown, because it decides the kind the form opens on: 3
    // gives kind 9.
    form.show_test = 3;
    TSendSms_FRMForm view(form);
    view.show();
    activate(view);
    EXPECT_EQ(form.kind(), 9);
    // F2 has two meanings here: with the editor closed it starts a new template, with the editor
    // open, as further down, it saves the text and closes it.
    press(Qt::Key_F2);
    ASSERT_TRUE(form.editorOpen);
    EXPECT_TRUE(view.named("editor_pnl")->isVisible());
    view.fieldList->setFocus();
    view.fieldList->setCurrentRow(0);
    press(Qt::Key_Return);
    EXPECT_EQ(view.textBox->toPlainText(), " <شماره> ");
    // Typing inside the placeholder is ignored; after it, it goes in.
    QTextCursor cursor = view.textBox->textCursor();
    // The text is nine characters: a blank, "<", five letters, ">" and a blank. Position 4 lies
    // between the second and third letter, so the key is swallowed; position 9 is the end, behind
    // the closing blank.
    cursor.setPosition(4);
    view.textBox->setTextCursor(cursor);
    view.textBox->setFocus();
    QTest::keyClicks(view.textBox, QStringLiteral("x"));
    EXPECT_EQ(view.textBox->toPlainText(), " <شماره> ");
    cursor.setPosition(9);
    view.textBox->setTextCursor(cursor);
    typeLetters(view.textBox, QStringLiteral("فاکتور"));
    // F6 inserts the placeholder for today's date at the caret. It brings its own blank on each
    // side, so none was typed after the word.
    press(Qt::Key_F6);
    EXPECT_TRUE(view.textBox->toPlainText().startsWith(" <شماره> فاکتور <تاريخ روز> "));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/sms_templates_editor.png"));
    press(Qt::Key_F2);
    EXPECT_FALSE(form.editorOpen);
    EXPECT_EQ(view.grid->rowCount(), 1);
    // The row keeps the placeholders by name; no value has been put in their place at this point.
    EXPECT_EQ(text("SELECT title FROM smstext WHERE kind = 9"), " <شماره> فاکتور <تاريخ روز> ");
    EXPECT_FALSE(view.named("credit_btn")->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/sms_templates.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(FollowUpTest, TheEditorByKeys)
{
    TFrm_EditPaygiri editor;
    editor.cls();
    TFrm_EditPaygiriForm view(editor);
    view.show();
    activate(view);
    // The date is already filled in, so the missing group is what the refusal below is about.
    EXPECT_EQ(editor.date1, solar::today());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_editor.png"));
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{"گروه مشخص نشده است"});
    }
    EXPECT_TRUE(view.isVisible());
    // The refusal comes before anything is written: no header row is left behind, and the window
    // stays open for the user to go on.
    EXPECT_EQ(number("SELECT count(*) FROM paygere"), 0);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(FollowUpTest, TheBooksExportsReadBack)
{
    const QString today = solar::today();
    followUp(1, {{.receiver = 1, .erja = today, .sharh = "تماس، \"فوري\""}});
    followUp(1, {{.receiver = 1, .erja = today, .sharh = "ارسال <پيش فاکتور>"}}, 0);
    Tfpeykher book;
    TfpeykherForm view(book);
    view.show();
    activate(view);
    ASSERT_EQ(view.grid->rowCount(), 2);
    ASSERT_TRUE(book.excel_btnClick());
    // The number given to exportTo picks the format: 0 workbook, 1 RTF, 2 HTML, 3 tab separated, 4
    // comma separated. It returns the path it wrote, which can differ from the name given: a bare
    // name gets ".csv", ".TXT" is kept for tab separated text, and ".doc" for a workbook becomes
    // ".doc.xlsx". The reads below therefore use the returned path.
    const QString base = QStringLiteral(KD_ARTIFACTS "/followup_export");
    // A file that cannot be opened reads as empty text, so a failed export shows up in the content
    // checks.
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // Comma separated: a cell with a comma or quotes quoted, the hidden text column left out.
    const QString csv = view.exportTo(base, 4);
    EXPECT_EQ(csv, base + ".csv");
    // Lines end in CR LF, and the empty piece after the last one is dropped: one line of titles
    // and two follow-ups make 3.
    const QStringList csvLines = read(csv).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(csvLines.size(), 3);
    EXPECT_EQ(csvLines.at(0), "کد,گروه ,نام حساب,نام شخص,ارجاع دهنده,تاريخ ارجاع,ساعت ارجاع,گيرنده,تاريخ ثبت,ساعت ثبت,وضعيت");
    EXPECT_TRUE(csvLines.at(1).startsWith("1,فروش,رضايي علي,تماس گيرنده,کاربر 1,")) << csvLines.at(1).toStdString();
    // Tab separated, the name's own extension kept.
    const QString txt = view.exportTo(base + ".TXT", 3);
    EXPECT_EQ(txt, base + ".TXT");
    EXPECT_EQ(read(txt).split("\r\n", Qt::SkipEmptyParts).at(2).split('\t').at(1), "پيگيري");
    // HTML read by an XML reader: the cells as written, the markup of a text escaped.
    const QString htm = view.exportTo(base + ".x", 2);
    // An XML reader is stricter than a browser: an unclosed tag or a bare "<" in a text ends in an
    // error, so hasError() checks the markup itself.
    QXmlStreamReader xml(read(htm));
    QStringList cells;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && (xml.name() == u"td" || xml.name() == u"th"))
            cells << xml.readElementText();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Eleven columns in three rows. Cell 11 is therefore the first of the first follow-up, and
    // cell 32 the last of the second, its status.
    EXPECT_EQ(cells.size(), 33);
    EXPECT_EQ(cells.at(11), "1");
    EXPECT_EQ(cells.at(32), "انجام نشده");
    // RTF: a table, its letters as \u escapes.
    const QString rtf = read(view.exportTo(base, 1));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u%1?").arg(short(QChar(u'ف').unicode()))));
    EXPECT_EQ(rtf.count("\\row"), 3);
    // The workbook, read back with libzip.
    const QString xlsx = view.exportTo(base + ".doc", 0);
    EXPECT_EQ(xlsx, base + ".doc.xlsx");
    // A workbook is a zip archive whose cell texts are gathered in this one entry, so titles and
    // cells are both looked for here.
    const QString strings = QString::fromUtf8(zipEntry(xlsx, "xl/sharedStrings.xml"));
    EXPECT_TRUE(strings.contains("تماس گيرنده")) << strings.left(400).toStdString();
    EXPECT_TRUE(strings.contains("وضعيت"));
}

TEST_F(FollowUpTest, ThePictureListOfTheBook)
{
    const QString today = solar::today();
    const int withPicture = followUp(1, {{.receiver = 1, .erja = today}});
    followUp(1, {{.receiver = 1, .erja = today}}, 0, 0);   // no person
    followUp(1, {{.receiver = 1, .erja = today}}, 77);     // a group that is not there: left out
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    QSqlQuery q(mainConnection());
    // Person 40 is the one followUp uses when no person is given, so this picture belongs to the
    // first follow-up's card.
    q.prepare("INSERT INTO pictuers (codep, image) VALUES (40, ?)");
    q.addBindValue(png);
    ASSERT_TRUE(q.exec());
    Tfpeykher book;
    book.FormShow();
    // The book itself shows all three; the follow-up with the missing group drops out only in the
    // picture list, which has two cards.
    ASSERT_EQ(book.rows.size(), 3);
    // Set by the callback. Without it the expectations inside would pass unnoticed if the list
    // were never opened. Afterwards it is only compared with null, never followed.
    TfrmListPeygiri *seen = nullptr;
    // The callback takes the place of the user: it receives the list window the book wants to open
    // and has to run its FormShow itself to fill the cards.
    book.answerSubs([&](const QString &name, QObject &sub) {
        EXPECT_EQ(name, "TfrmListPeygiri");
        auto &list = static_cast<TfrmListPeygiri &>(sub);
        list.FormShow();
        seen = &list;
        EXPECT_EQ(list.cards.size(), 2);
        EXPECT_EQ(list.cards.first().code, withPicture);
        EXPECT_EQ(list.cards.first().fname, "علي");
        EXPECT_FALSE(list.cards.first().picture.isEmpty());
        EXPECT_TRUE(list.cards.last().picture.isEmpty());
        TfrmListPeygiriForm view(list);
        view.refresh();
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_pictures.png"));
        return true;
    });
    book.PicturesClick();
    EXPECT_TRUE(seen);
    // Only on the tab "موعد انجام".
    seen = nullptr;
    // The callback is still in place, so a null pointer afterwards means that the book asked for
    // no window.
    book.tab = FollowUpQuery::kAll;
    book.FilterStr();
    book.PicturesClick();
    EXPECT_FALSE(seen);
}
