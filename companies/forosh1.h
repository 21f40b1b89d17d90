// The register window of companies and fiscal years ("تنظيم و انتخاب شرکت"). Tforosh1 is the
// controller: the register's rows, which list keys the user may use, the editor of one row (new
// company or edit) with its checks and save, delete, activation and "go to". It works with no
// window; Tforosh1Form (forosh1Form.h) is its view. What the main window does after a switch of
// company is a hook its registration sets.
#pragma once

#include "companies/CompanyRegister.h"
#include "companies/NewYear.h"
#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class Tforosh1 : public TDocumentController {
    Q_OBJECT
public:
    using Field = CompanyRegister::Field;
    enum class EditorMode { None, NewCompany, Edit, NewYear };

    explicit Tforosh1(QObject *parent = nullptr);

    // Set by the opener: 0 the register, 1 pick the source company, 2 pick the target company.
    int Show_Test = 0;
    // Open the editor of the current row at once (the end of the fiscal year was told).
    bool show_pnl_edit = false;
    // After "انتخاب": the chosen company's code, for the opener to write into its field.
    int ChosenCode = 0;

    // Opening: the register read, the cursor on the company in use, the editor opened when asked.
    void FormShow();
    void refresh();

    const QList<CompanyRow> &rows() const { return rows_; }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    const CompanyRow *current() const;
    // "شرکت فعال :" and the company in use.
    QString headerText() const;
    // The car-dealership captions of the economic code and the kind of activity.
    QString economicCaption() const;
    QString activityCaption() const;

    // The list keys the user may use now (permission, pin, picker mode; none while editing).
    bool canNew() const;
    bool canEdit() const;
    bool canDelete() const;
    bool canActivate() const;
    bool canGoTo() const;
    bool canChoose() const;
    bool canNewYear() const;
    bool canRefresh() const;
    bool pinned() const { return pinnedCode_ > 0; }

    // F2, F3: the editor for a new company or the current row, the cursor in `focus` (the start
    // date when the row lacked dates, the end date when opened for an ended year).
    bool newCompany();
    bool editCompany(Field focus = Field::Name);
    // F5, F7, F9, "انتخاب".
    bool deleteCompany();
    bool activateCompany(bool ask = true);
    bool goToCompany();
    bool choose();
    // F6: a new fiscal year from the current row, after the question; the editor in new-year
    // mode with its proposed dates and every carry box clear.
    bool newFiscalYear();
    // F8: the refresh window's fields for the current row, when it was made as a new year from
    // another; false (nothing to refresh) otherwise.
    bool refreshTarget(QString &h1, QString &h2, QString &h1Code, QString &start) const;
    // Esc: the advanced panel or the editor closed, or else the window.
    void escape();

    // The editor.
    EditorMode mode() const { return mode_; }
    bool editorOpen() const { return mode_ != EditorMode::None; }
    QString editorTitle() const;
    QString codeLabel() const;
    CompanyRow editor;
    QString provinceName;
    QString cityName;
    // Leaving a date field: false (the date check told) when the text is not a date; leaving the
    // start date also sets the end date one year on.
    bool dateExit(Field field);
    // Leaving the province or city code: its name, or the warning and an empty field.
    bool provinceExit();
    bool cityExit();
    // F2 in the editor: the checks, the save, the audit; the editor closes on success.
    bool saveEditor();
    void cancelEditor();

    // The new-year mode of the editor: the carry choices, the advanced panel ("پيشرفته F12", left
    // with "ثبت F2" for the ticked boxes or "خروج Esc" for everything), the cheque method and the
    // trade-in person.
    NewYear::Choices choices;
    bool advancedOpen() const { return advanced_; }
    bool openAdvanced();
    void closeAdvanced(bool chosen);
    bool oldChequeMethod = false;
    // "سال مالی بر اساس آخرین قیمت خرید موتور-دیتابیس ورژن قدیمی)": offered only to the motorcycle
    // trade of the older layout (software code "1484").
    bool motorcyclePrice = false;
    bool motorcyclePriceShown() const;
    bool oldChequeMethodAllowed() const;
    bool tradeInShown() const;
    int tradeInPerson = 0;
    QString tradeInName;
    // The projects' person, asked when the installation runs the projects trade.
    bool projectShown() const;
    int projectPerson = 0;
    QString projectName;
    // Leaving a person's field: its name, or the field cleared with the cursor in it.
    bool tradeInExit() { return personExit(Field::TradeInPerson, tradeInPerson, tradeInName); }
    bool projectExit() { return personExit(Field::ProjectPerson, projectPerson, projectName); }
    // What the save tells when it ends: "شرکت جدید فعال شود؟" answered; OK activates the new year.
    // Both restart the program (a hook the registration sets).
    static inline std::function<void()> restartProgram;

    // Before a new fiscal year or a refresh of its openings: the stock states the carry cannot
    // reproduce, each asked about (warning, OK and Cancel, Cancel the default). True when the
    // user chose to stop; false when nothing was found or the user went on. Schema names only
    // ("hesab" and digits); another name stops without a question.
    bool ChakMogodiAnomalyBeforeSaleMali(const QString &database);
    bool ChakMogodiAnomalyShnaseKalaBeforeSaleMali(const QString &database);
    bool ChakMogodiAnomalyNotSerialBeforeSaleMali(const QString &oldDatabase, const QString &newDatabase);
    // The same check asked by another window (the refresh of a new year's openings).
    static bool notSerialStockStops(const TDocumentController &asker, const QString &oldDatabase, const QString &newDatabase);
    // The sales not yet dispatched and the purchases not yet received of h1 written as h2's
    // opening quantities (refresh: recomputed over h2's openings). Runs in the caller's
    // transaction, if any; false with the server's text in `error` when a statement fails.
    bool UpdatehavalNashode(const QString &h1, const QString &h2, bool refresh, QString *error = nullptr);
    bool UpdateResidNashode(const QString &h1, const QString &h2, bool refresh, QString *error = nullptr);
    // The persons' openings of a new year from h1 into h2 dated `start` (with their balances, or
    // every balance 0); the caller's transaction, if any. False with the server's text in `error`.
    bool CarryPersons(const QString &h1, const QString &h2, const QString &start, bool withBalance, QString *error = nullptr);
    // The goods' openings of a new year from h1 into h2 (with their stock, identifiers and owed
    // quantities, or with nothing in stock); the caller's transaction, if any.
    bool CarryGoods(const QString &h1, const QString &h2, const QString &start, bool withStock, QString *error = nullptr);
    // The banks' openings (with their balances, or at 0) and one counter line per bank opening.
    bool CarryBanks(const QString &h1, const QString &h2, const QString &start, bool withBalance, QString *error = nullptr);

    // What the main window does after the register closed for a switch of company (data module,
    // persons list, fiscal dates, login), and its small steps; set by the registration.
    static inline std::function<void()> afterSwitch;
    static inline std::function<void(const CompanyRow &)> showActivated;   // logo and company name
    static inline std::function<void(const QString &)> setOpeningDate;     // TFmain.date_aval
    static inline std::function<void()> reloadFiscalDates;                 // TFmain.setfodate

signals:
    void rowsChanged();
    void editorChanged();
    // The new year's run went this far (0 to 1,000,000); -1 when it ended.
    void progress(int value);
    // The editor's cursor goes to this field.
    void focusField(Tforosh1::Field field);
    // The view closes with this result.
    void finished(int result);

private:
    QString registerSchema() const;
    int companyInUse() const;
    bool opening(int code, bool permanent);
    void closeForSwitch();
    void openEditor(EditorMode mode, Field focus);
    void closeEditor();
    void copyLogo() const;
    bool lookupPlace(const QString &letter, int &code, QString &name);
    int rowOfCode(int code) const;

    QList<CompanyRow> rows_;
    int current_ = -1;
    int pinnedCode_ = 0;
    EditorMode mode_ = EditorMode::None;
    QString startBeforeEdit_;
    bool advanced_ = false;
    bool saveNewYear();
    bool personExit(Field field, int &code, QString &name);
};

extern QPointer<Tforosh1> forosh1;
