// The connection settings form "تنظيمات", opened by the data module when connecting fails.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QLabel;

class Toptions_frm : public QDialog {
    Q_OBJECT
public:
    explicit Toptions_frm(QWidget *parent = nullptr, bool openedAtStartup = true);
    ~Toptions_frm() override;

    void LoadIniDetails();
    void save_btnClick();
    void BtnStartEngineClick();
    void close_btnClick();

    // Starts the database server; replaced in tests.
    static std::function<bool(QString *error)> startServer;

    QLineEdit *DataBaseName_edt = nullptr;
    QLineEdit *DataBaseUser_edt = nullptr;
    QLineEdit *DataBasePass_edt = nullptr;
    QLineEdit *DataBaseDbName_edt = nullptr;
    QLineEdit *DataBaseDef_edt = nullptr;
    QLineEdit *DataBaseLock_edt = nullptr;
    QPlainTextEdit *MemoError = nullptr;
    QPushButton *BtnStartEngine = nullptr;
    QPushButton *save_btn = nullptr;
    QPushButton *close_btn = nullptr;
    bool openedAtStartup = true;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The global instance: empty while no such form exists.
extern QPointer<Toptions_frm> options_frm;
