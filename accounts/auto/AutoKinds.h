// The automatic voucher's document kinds as the form shows them: one row per collecting step (its
// check boxes, captions, group and collecting codes), and the header boxes with their members.
// The kind texts and collecting rules of each code are the database's (auto_voucher_kinds).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace autovoucher {

struct KindStep {
    int step;
    const char *box;          // the step's check box
    const char *box2;         // a second box that runs the same step ("" none)
    const char *caption;
    const char *captionNew;   // caption under the new cheque model ("" the same)
    const char *group;
    int oldCodes[3];          // date limit, number limit, none
    int newCodes[3];          // the same under the new cheque model
};
const QList<KindStep> &kindSteps();

// A header box: ticking it sets its members.
enum class MemberRule {
    Always,          // set to the header's state
    WhenEnabled,     // ticked only when the header is ticked and the box is enabled
    WhenShown,       // ticked only while the box is shown
};
struct Member {
    const char *box;
    MemberRule rule;
};
struct HeaderBox {
    const char *box;
    const char *caption;
    QList<Member> members;         // members whatever the cheque model
    QList<Member> oldModel;        // members while the old-model cheque panel is shown
    QList<Member> newModel;        // members while the new-model panel is shown
};
const QList<HeaderBox> &headerBoxes();

// Boxes by the panel they stand in, for the visibility rules.
extern const QStringList kInsuranceBoxes, kTravelBoxes, kProjectBoxes, kCarBoxes, kOldChequeBoxes,
    kNewChequeBoxes, kNeverShownBoxes;
// Opening balances and the trade modules: posting them is not built yet, their boxes stay disabled.
extern const QStringList kNotPostedBoxes;

// The two trust-return kinds whose posting record outlives a collection.
QStringList lastingRecordKinds();

}
