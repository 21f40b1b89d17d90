// The goods line editor's controller over a fresh invoice of buyer 5, on a new line of goods 10
// (taxable, cash discount 5, marketer percent 4, term 30, level 1 percent 2).
#pragma once

#include "../InvoiceFixture.h"
#include "sales/lines/list_kala.h"

#include <functional>
#include <memory>

namespace kdtest {

class LineControllerTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        freshLineEditor();
        person(5, QStringLiteral("رضايي"));
        goods({.code = 10, .name = QStringLiteral("شير"), .gey = "1000",
               .more = {{"maliat", 1}, {"darfn", 5}, {"darvizit", 4}, {"modattas", 30}, {"darsad1", 2}}});
    }
    void TearDown() override
    {
        editor_.reset();
        InvoiceTest::TearDown();
    }
    // A fresh editor over a fresh invoice, on a new line of goods 10.
    Tlist_kala &editor(const std::function<void(LineInvoice &)> &setUp = {})
    {
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        editor_ = std::make_unique<Tlist_kala>();
        editor_->invoice.cod_n = f.cod_n;
        editor_->invoice.edit_date = f.edit_date;
        if (setUp)
            setUp(editor_->invoice);
        editor_->FormShow();
        editor_->cod_k = QStringLiteral("10");
        editor_->cod_kExit();
        return *editor_;
    }
    QString additions()
    {
        return value("SELECT string_agg(comment || '=' || round(cost)::text, ',' ORDER BY id) FROM tmp_tmpezafat "
                     "WHERE id_radif = 1")
            .toString();
    }
    std::unique_ptr<Tlist_kala> editor_;
};

}
