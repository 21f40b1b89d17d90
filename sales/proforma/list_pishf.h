// The pro-forma's goods line editor Tlist_pishf ("انتخاب کالا"): one goods line of tmp_PISHlist
// entered or changed, with the price levels of the person, the trade's sizes and units, the
// warehouse, an optional currency price, the line's share of the document discount and its
// per-line rows. It reads the pro-forma only through its controller; the line reaches the working
// table once every check passed, and cancelling brings the line's rows back as they were.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class Tpishfa;

class Tlist_pishf : public TDocumentController {
    Q_OBJECT
public:
    Tlist_pishf(Tpishfa &form, QObject *parent = nullptr);
    ~Tlist_pishf() override;

    Tpishfa &pishfa;

    // Set by the pro-forma before showing.
    bool IsNew = true;
    QString KalaNamex;
    // State kept between uses.
    int CodeKalaOld = 0;
    bool priceChange = false;
    bool error = false;
    bool Arzy = false;               // the confirmed line carries a currency price

    // Fields.
    QString cod_k, n_k, edtSharh, takhfif, gey_, levelName, Tul_EDT, Arz_EDT, Ghotr_EDT, meg, megUnit, tedad, tedadUnit,
        edtcodanbar = QStringLiteral("1"), nameanbar, gey_arzy, gey_arz, saleHistory, avarez = QStringLiteral("0"),
        lbl_takhfifKolToRow;
    int vahed_arz = 0;               // the chosen currency's id
    QList<QPair<int, QString>> currencies;
    QStringList gey_Items;
    int gey_ItemIndex = -1;          // the price level chosen (0 is level 1)

    QString focused;
    bool closed = false, accepted = false;

    void FormShow();
    // Checks the goods code (on leaving the box, after a pick, before confirming): false when
    // it is refused (told).
    bool cod_kExit();
    // The code box left by the user: a new goods item also brings its level's discount.
    bool cod_kLeft();
    void l_kClick();
    void anClick();
    bool edtcodanbarExit();
    void tedadExit();
    void sizeExit();
    void megExit();
    void gey_Exit();
    void gey_Change();
    void gey_Select(int item);
    // "+" of the number pad in the price box: the price times 1,000.
    void gey_Thousands();
    bool takhfifExit();
    void currencyPriceExit();
    void vahed_arzChange();
    void avarez_btnClick();
    void BitBtn1Click();             // "ثبت   F2"
    void BitBtn2Click();             // "انصراف  Esc"

    // The line's amounts: gross, net before the distribution, the share and the net.
    Money lineGross() const;
    Money lineNet();
    void CalcAvarez();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    QString caption(const QString &name) const { return captions_.value(name); }
    std::function<void()> refreshView{};

private:
    int goodsCode() const;
    bool refuse(const QString &text, int kind, const QString &control);
    bool currencyClash();
    bool stockAllows();
    void writeBackPrice(Money price);
    void loadLine();
    void defaultWarehouse();
    QHash<QString, bool> shown_, enabled_;
    QHash<QString, QString> captions_;
    bool taxable_ = false;
    bool wholeUnits_ = false;
    double joz_ = 0;
    Money rememberedPrice_;
    bool leaving_ = false;           // the check runs as the code box is left
};

extern QPointer<Tlist_pishf> list_pishf;
