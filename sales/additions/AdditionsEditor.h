// The additions and levies editors: one controller over a working table of additions rows,
// configured per member. The sales additions (TEzafat_FRM), the purchase additions
// (TEzafatKharid_FRM) and levies (TAvarezKharid_FRM), the default sets' editors and the per-line
// levies editor (Tfrm_avarez_satri_kharid) are members: a table of columns, kinds and rules, not
// copies. The controller never saves a document; it edits the caller's working table, row by row
// as a grid posts them. Messages go through the message box, pickers through the core protocol.
// Its view (AdditionsEditorForm) is registered under the member's class name: a caller shows the
// rows (FormShow) and asks for the view with openSub.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// One member of the family.
struct AdditionsMember {
    QString className{};
    QString caption{};
    QString table{};                  // the working table (tmp_...), unless the caller sets a query
    QStringList grid{};               // the grid's fields in order ("hesabtitle" is calculated)
    QStringList kinds{};              // the kind column's pick list; empty: persons only, no kind column
    QString detailCode{}, detailId{};   // the detail-2 code and id columns
    QString type{};                   // "typ", "type" or empty
    QStringList typeWords{};
    bool percentColumn = false;     // a "درصد" column of its own (default sets, per-line levies)
    bool defaultSet = false;        // no base amount: values stored as typed, amount or percent
    bool perLine = false;           // the per-line levies rules (negative refused, Col_number)
    bool detailColumn = true;
    bool detailByCoffer = false;    // the detail column also shown by Taf2coffer
    bool fiscalYearTest = false;    // closing does nothing in a read-only year
    bool clearDeclinedDescription = false;
    int personCaller = 999;
    int bothKindOfMessage = 1;      // kind of "both amount and percent" message
    QString closeCaption = QStringLiteral("ثبت و خروج ESC");
};

namespace AdditionsMembers {
const AdditionsMember &sales();             // TEzafat_FRM over tmp_TmpEzafat
const AdditionsMember &purchaseAdditions(); // TEzafatKharid_FRM over tmp_TmpEzafat1
const AdditionsMember &purchaseLevies();    // TAvarezKharid_FRM over tmp_TmpAvarez
const AdditionsMember &lineLevies();        // Tfrm_avarez_satri_kharid over tmp_TmpAvarez_satri_Kharid
// The default sets' editors, by class name (TDefaultEzafat_FRM, ...); null for another name.
const AdditionsMember *byClass(const QString &className);
// Every member, for their views' registration.
const QList<AdditionsMember> &all();
}

class TEzafat_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TEzafat_FRM(const AdditionsMember &member, QObject *parent = nullptr);
    const AdditionsMember &member() const { return member_; }

    // The caller's fields.
    Money MabKol;
    Money Takhfif;
    int id_Radif = 0;
    bool Error = false;
    bool k = false;
    QString taf;
    int Col_number = 0;

    // The rows the editor shows: "select * from <table>", narrowed to the line when id_Radif > 0.
    void setQuery(const QString &text) { query_ = text; }
    void FormShow();

    // Grid columns (field names) in order, their titles, and whether the detail column shows.
    QStringList columns() const;
    QString columnTitle(const QString &field) const;
    bool detailShown() const { return detailShown_; }

    int rowCount() const { return rows_.size(); }
    QString cell(int row, const QString &field) const;
    // Typing: the text the cell takes (after FormKeyPress filtered the characters).
    void setCell(int row, const QString &field, const QString &text);
    // A typed character on a cell: false when it is dropped (a persons picker may open instead).
    bool FormKeyPress(int row, const QString &field, QChar c);
    // Command keys (Qt key codes); true when handled.
    bool FormKeyDown(int key, int row, const QString &field);
    void ColEnter(int row, const QString &field);
    void ColExit(int row, const QString &field);
    void F9(int row, const QString &field);
    void kindChanged(int row, const QString &kind);   // DBGridEh1Columns3UpdateData
    // Pickers of a cell (ellipsis button or "+"): description, account, detail-2.
    void pick(int row, const QString &field, const QString &search = QString());
    // The purchase levies' ellipsis button and typed search: the persons picker with caller 202,
    // which writes the chosen code into the row itself.
    void pickForRow(int row, const QString &search = QString());
    // The account code of a cash-box row of the purchase additions is read only.
    bool cellReadOnly(int row, const QString &field) const;
    int append();                                      // a new row (AfterInsert)
    void BitBtn1Click(int row);                        // delete the row, reseed the identity
    bool post(int row);
    QString GetHesabTitle(int row) const;
    bool CheckTaf2X(int row, bool postRow);
    bool CheckRows();
    // "ثبت و خروج ESC": true when the editor closed.
    bool close_BTNClick();
    void FillSharhList();
    QStringList sharhList;

    Money footerSum() const;
    int focusRow = -1;
    QString focusField;

signals:
    void rowsChanged();

private:
    QSqlDatabase db() const;
    QString tableName() const;
    bool isPerson(int row) const;
    void focusOn(int row, const QString &field);
    bool checkAmountCell(int row);
    bool checkPercentCell(int row);
    bool checkAccountCell(int row);
    bool checkDetailCell(int row);
    bool checkDescriptionCell(int row);
    bool exists(const QString &sql, const QVariantList &values) const;
    QString detailName(int row) const;
    void load();

    const AdditionsMember &member_;
    QString query_;
    bool detailShown_ = false;
    QList<QHash<QString, QVariant>> rows_;
    QStringList fields_;          // the table's columns
    QHash<QString, int> types_;   // column -> 0 text, 1 amount, 2 whole number
};

extern QPointer<TEzafat_FRM> Ezafat_FRM;
extern QPointer<TEzafat_FRM> EzafatKharid_FRM;
extern QPointer<TEzafat_FRM> AvarezKharid_FRM;

// The per-line levies editor and its calling protocol for a purchase-side line (purchase,
// pro-forma and return lines): shows the line's rows, stamps the rows added meanwhile with the
// line and returns the footer sum rounded to the decimals of setting 563.
namespace LineLevies {
// The columns of tmp_TmpAvarez_satri_Kharid (and of the pro-forma's tmp_TmpAvarez_satri_pishf).
QString columns();
// The editor, a child of `asker`, shown through the asker's openSub.
Money editLine(TDocumentController &asker, const QString &table, int line, Money base);
}
extern QPointer<TEzafat_FRM> frm_avarez_satri_kharid;

// The per-line use of the sales editor by the goods and income line editors: a private instance
// over the line's rows of tmp_TmpEzafat, the rows added meanwhile stamped with the line, and the
// footer sum rounded to the decimals of setting 608.
namespace LineAdditions {
Money editSalesLine(TDocumentController &asker, int line, Money base);
}
