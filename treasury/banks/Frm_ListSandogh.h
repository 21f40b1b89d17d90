// The cash box list "ليست صندوق ها" and cash box picker (controller working unseen; view
// TFrm_ListSandoghForm): cash boxes with their opening and current balances, new, edit, review,
// delete and print. As a picker (test_show 11111) a double click ends it with result 10 and
// test_show 10; the caller reads Adoq_Sandoghcod.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <functional>

class TFrm_ListSandogh : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit TFrm_ListSandogh(QObject *parent = nullptr);

    int test_show = 0;
    // The chosen row's number (cod) after a pick.
    int Adoq_Sandoghcod = 0;

    void FormShow();
    void reload(int keepRow = 0);
    void newBox();
    void editBox();
    void reviewBox();
    void deleteBox();
    // F7: true when the list has rows (the view prints what its grid shows).
    bool print() const { return rowCount() > 0; }
    void pick();
    int rowCount() const;
    bool moveTo(int cod);
    QVariant field(const QString &column) const;

    // The boxes, the current one (-1 for none) and the footer (count, opening and current sums).
    QSqlQueryModel rows;
    int row = -1;
    void setCurrentRow(int r) { row = r; }
    QString footer{};
    // Shown: number, name, opening and current balance.
    static bool columnShown(int column);
    bool closed = false;
    std::function<void()> refreshView{};

private:
    void openEditor(bool isNew, bool review);
};

extern QPointer<TFrm_ListSandogh> Frm_ListSandogh;
