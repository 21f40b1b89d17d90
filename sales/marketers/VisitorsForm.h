// The thin window of the marketers editor: a right-to-left grid over the controller's rows with
// the footer (count and amount sum), the percent panel and the two buttons. Everything it does
// goes through the controller (TVizitors_FRM).
#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;
class QWidget;
class QLineEdit;
class TVizitors_FRM;

class TVizitorsForm : public QDialog {
    Q_OBJECT
public:
    explicit TVizitorsForm(TVizitors_FRM &editor, QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }
    void refresh();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TVizitors_FRM &editor_;
    QTableWidget *grid_ = nullptr;
    QLabel *footer_ = nullptr;
    QWidget *panel_ = nullptr;
    QLineEdit *percent_ = nullptr;
    bool filling_ = false;
};
