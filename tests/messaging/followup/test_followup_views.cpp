// The follow-up windows offscreen, driven by keys: the book's done through its note panel, the
// templates form's editor with its placeholder list, the editor's refusal; each window grabbed.
#include "FollowUpFixture.h"
#include "core/values/SolarCalendar.h"
#include "core/ui/WaitingForms.h"
#include "messaging/followup/FollowUpForms.h"
#include "messaging/followup/TfpeykherForm.h"
#include "messaging/sms/SendSms_FRMForm.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

TEST_F(FollowUpTest, TheBookByKeys)
{
    const QString today = solar::today();
    const int code = followUp(1, {{.receiver = 2, .erja = today, .status = 1}, {.receiver = 1, .erja = today, .sharh = "تماس با آقاي رضايي"}});
    followUp(1, {{.receiver = 1, .erja = today, .sharh = "ارسال پيش فاکتور"}}, 0);
    Tfpeykher book;
    TfpeykherForm view(book);
    view.show();
    activate(view);
    ASSERT_EQ(view.grid->rowCount(), 2);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_book.png"));
    view.grid->setFocus();
    view.grid->setCurrentCell(0, 0);
    ASSERT_EQ(book.rows.at(book.row).codePeygiri, code);
    press(Qt::Key_F9);
    ASSERT_TRUE(book.notePanel);
    EXPECT_TRUE(view.named("note_pnl")->isVisible());
    EXPECT_FALSE(view.named("new_btn")->isEnabled());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_book_note.png"));
    view.named("memo")->setFocus();
    typeLetters(QApplication::focusWidget(), QStringLiteral("تماس گرفته شد"));
    press(Qt::Key_F2);
    EXPECT_FALSE(book.notePanel);
    EXPECT_EQ(number(QStringLiteral("SELECT va FROM paygere WHERE code = %1").arg(code)), 0);
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM paygere_detial WHERE code_pagery = %1 ORDER BY id DESC LIMIT 1").arg(code)),
              " انجام : تماس گرفته شد");
    // The done follow-up left the opening tab; Esc closes the book.
    EXPECT_EQ(view.grid->rowCount(), 1);
    EXPECT_TRUE(view.named("preview_btn")->isEnabled());
    // The picture list and the export wait for their forms.
    EXPECT_FALSE(view.named("pictures_btn")->isEnabled());
    EXPECT_EQ(view.named("excel_btn")->toolTip(), WaitingForms::hint());
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(FollowUpTest, TheTemplatesFormByKeys)
{
    TSendSms_FRM form;
    form.show_test = 3;
    TSendSms_FRMForm view(form);
    view.show();
    activate(view);
    EXPECT_EQ(form.kind(), 9);
    press(Qt::Key_F2);
    ASSERT_TRUE(form.editorOpen);
    EXPECT_TRUE(view.named("editor_pnl")->isVisible());
    view.fieldList->setFocus();
    view.fieldList->setCurrentRow(0);
    press(Qt::Key_Return);
    EXPECT_EQ(view.textBox->toPlainText(), " <شماره> ");
    // Typing inside the placeholder is ignored; after it, it goes in.
    QTextCursor cursor = view.textBox->textCursor();
    cursor.setPosition(4);
    view.textBox->setTextCursor(cursor);
    view.textBox->setFocus();
    QTest::keyClicks(view.textBox, QStringLiteral("x"));
    EXPECT_EQ(view.textBox->toPlainText(), " <شماره> ");
    cursor.setPosition(9);
    view.textBox->setTextCursor(cursor);
    typeLetters(view.textBox, QStringLiteral("فاکتور"));
    press(Qt::Key_F6);
    EXPECT_TRUE(view.textBox->toPlainText().startsWith(" <شماره> فاکتور <تاريخ روز> "));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/sms_templates_editor.png"));
    press(Qt::Key_F2);
    EXPECT_FALSE(form.editorOpen);
    EXPECT_EQ(view.grid->rowCount(), 1);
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
    EXPECT_EQ(editor.date1, solar::today());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/followup_editor.png"));
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{"گروه مشخص نشده است"});
    }
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(number("SELECT count(*) FROM paygere"), 0);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
