#!/usr/bin/env python3
# Writes core/db/FlagCodes.h from the permission catalogue (schema/registry/050_permission_catalogue.sql)
# and core/db/SettingCodes.h from the list of numbered settings (tools/codes/settings.tsv), so
# that code says kFlag1247NoAmountMismatch or kSetting385AccountPanels instead of a bare number.
# Run it after changing either source; the named-codes test fails until the headers match.
#   tools/gen-codes.py          write both headers
#   tools/gen-codes.py --check  exit 1 when a header differs from what would be written
import re
import sys
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
CATALOGUE = TOP / "schema/registry/050_permission_catalogue.sql"
SETTINGS = TOP / "tools/codes/settings.tsv"
SEEDS = TOP / "schema/company/900_seed.sql"
FLAG_HEADER = TOP / "core/db/FlagCodes.h"
SETTING_HEADER = TOP / "core/db/SettingCodes.h"

# Phrases first (longest first), then single words; Persian word order is kept, so a name reads
# "GoodsSale...", which is enough to find the row again.
PHRASES = {
    "برگشت از فروش": "SalesReturn",
    "برگشت از خرید": "PurchaseReturn",
    "برگشت به قبل": "Undo",
    "بازگشت به قبل": "Undo",
    "پیش فاکتور": "Proforma",
    "اول دوره": "Opening",
    "گزارش ساز": "ReportBuilder",
    "کارت خوان": "CardReader",
    "نرم افزار": "Software",
    "اندازه گیری": "Measure",
    "موجودی منفی": "NegativeStock",
    "حق العمل": "Commission",
    "قرض الحسنه": "InterestFree",
    "واتس آپ": "WhatsApp",
    "بار کد": "Barcode",
    "جست جوی": "Search",
    "بر اساس": "By",
    "قرار داد": "Contract",
    "پشت نویسی": "Endorse",
    "صورت وضعیت": "StatusReport",
    "صورت حساب": "Statement",
    "نام خانوادگی": "Surname",
    "کد ملی": "NationalId",
    "کد اقتصادی": "EconomicCode",
    "پیش فرض": "Default",
    "به روزرسانی": "Update",
    "فی فروش": "SalePrice",
    "فی خرید": "PurchasePrice",
    "سهام داران": "Shareholders",
    "حضور و غیاب": "Attendance",
    "مزایا و کسورات": "Allowances",
    "حقوق و دستمزد": "Payroll",
    "تاوریک365": "Tavrik365",
}

WORDS = {
    "1": "1", "2": "2", "3": "3", "4": "4", "Excel": "Excel", "wacher": "Watcher",
    "آخر": "Last", "آخرین": "Last", "آدرس": "Address", "آرشیو": "Archive", "آزاد": "Free",
    "آزمایشی": "Trial", "آژانس": "Agency", "آنالیز": "Analysis", "ابزار": "Tools",
    "ابطال": "Cancel", "ابطالیه": "Cancellation", "اتاق": "Room", "اتمام": "Finish",
    "اتومات": "Automatic", "اتومبیل": "Car", "اجازه": "Allow", "اجباری": "Required",
    "اختتامیه": "Closing", "اختصاری": "Short", "اختصاصی": "Own", "ادغام": "Merge",
    "ادغامی": "Merged", "ارز": "Currency", "ارزی": "Currency", "ارسال": "Send",
    "ارسالی": "Sent", "از": "From", "استخدامی": "Employment", "استرداد": "Refund",
    "استفاده": "Use", "اسناد": "Documents", "اشخاص": "Persons", "اصلاح": "Edit",
    "اصلاحیه": "Amendment", "اصلی": "Main", "اضافات": "Additions", "اضافه": "Surplus",
    "اطلاعات": "Info", "اعتبار": "Credit", "اعلام": "Notify", "اعمال": "Apply",
    "افتتاح": "Opening", "افتتاحیه": "Opening", "افراد": "People", "افزار": "Ware",
    "اقتصادی": "Economic", "اقساط": "Instalments", "اکسل": "Excel", "الحسنه": "Loan",
    "العمل": "Work", "امانت": "Consignment", "امانتی": "Consignment", "امانی": "Consignment",
    "امتیاز": "Points", "امتیازات": "Points", "امتیازدهی": "Scoring", "امداد": "Relief",
    "امکان": "Can", "امکانات": "Facilities", "انبار": "Store", "انبارها": "Stores",
    "انتخاب": "Choose", "انتخابی": "Chosen", "انتقال": "Transfer", "انتقالی": "Transfer",
    "انجام": "Do", "اندازه": "Size", "انگلیسی": "English", "انواع": "Kinds", "با": "With",
    "باز": "Open", "بازبینی": "Review", "بازخوانی": "Reload", "بازدید": "Visit",
    "بازرگانی": "Commercial", "بازگشت": "Return", "بازیابی": "Restore", "بازیید": "Visit",
    "باسکول": "Weighbridge", "باشگاه": "Club", "بانک": "Bank", "بانکی": "Bank",
    "بایگانی": "Archive", "بار": "Load", "بارکد": "Barcode", "بارکدخوان": "BarcodeReader",
    "بارنامه": "Waybill", "بدنه": "Body", "بدهی": "Debt", "بدون": "Without",
    "بر": "On", "براساس": "By", "برای": "For", "برداشتی": "Withdrawn", "برگشت": "Return",
    "برگشتی": "Returned", "برگه": "Sheet", "بررسی": "Check", "بستانکار": "Creditor",
    "بسته": "Package", "بعد": "After", "بلاک": "Block", "بلیت": "Ticket", "بله": "Bale",
    "بن": "Voucher", "بندی": "Rank", "به": "To", "بودجه": "Budget", "بودن": "Being",
    "بیجک": "Bijak", "بیشتر": "More", "بیمه": "Insurance", "بین": "Between", "ب": "",
    "پاس": "Clear", "پذیرش": "Reception", "پراختی": "Paid", "پرداخت": "Payment",
    "پرداختی": "Paid", "پرسنل": "Staff", "پروژه": "Project", "پشت": "Back", "پلاک": "Plate",
    "پنل": "Panel", "پوسته": "Skin", "پیام": "Message", "پیامک": "Sms", "پیش": "Pre",
    "پیغام": "Message", "پیگیری": "FollowUp", "پیمانکار": "Contractor", "تاریخ": "Date",
    "تالار": "Hall", "تایید": "Confirm", "تاییدیه": "Confirmation", "تبادل": "Exchange",
    "تبدیل": "Convert", "تجارت": "Trade", "تجمیع": "Merge", "تحویل": "Deliver",
    "تخصیص": "Allot", "تخفیف": "Discount", "تخلیه": "Checkout", "تراز": "Balance",
    "ترازنامه": "BalanceSheet", "ترتیب": "Order", "تسویه": "Settle", "تعاریف": "Definitions",
    "تعریف": "Define", "تعمیر": "Repair", "تعمیرات": "Repairs", "تعمیرگاه": "Workshop",
    "تعویض": "Swap", "تغییر": "Change", "تغییرات": "Changes", "تفصیلی": "Detail",
    "تقویم": "Calendar", "تکراری": "Repeated", "تکمیل": "Complete", "تکنسین": "Technician",
    "تلفن": "Phone", "تلگرام": "Telegram", "تمام": "All", "تنظیم": "Setup",
    "تنظیمات": "Settings", "تولید": "Production", "تهیه": "Prepare", "توسط": "By",
    "ثبت": "Save", "جدول": "Table", "جدید": "New", "جزء": "Part", "جزئی": "Retail",
    "جزئیات": "Details", "جمع": "Total", "حافظه": "Memory", "حذف": "Delete",
    "حساب": "Account", "حسابداری": "Accounting", "حسابها": "Accounts", "حضور": "Presence",
    "حق": "Fee", "حقوق": "Salary", "حقوقی": "Salary", "حکم": "Decree", "حواله": "Transfer",
    "حودروهای": "Cars", "خارج": "Out", "خاص": "Special", "خالص": "Net",
    "خانوادگی": "Family", "خدمات": "Services", "خرج": "Spend", "خرید": "Purchase",
    "خروجی": "Export", "خودرو": "Car", "خوان": "Reader", "خیاطی": "Tailoring",
    "دائمی": "Permanent", "دارایی": "Assets", "داران": "Holders", "داد": "Contract",
    "داغی": "Scrap", "در": "In", "درآمد": "Income", "درآمدها": "Incomes",
    "درخواست": "Request", "درختی": "Tree", "درصد": "Percent", "درصدی": "Percent",
    "دریافت": "Receipt", "دریافتی": "Received", "دسترسی": "Access", "دسته": "Book",
    "دستگاه": "Device", "دستمزد": "Wages", "دفتر": "Book", "دفتراقساط": "InstalmentBook",
    "دفترخانه": "Notary", "دوره": "Period", "دوم": "Second", "دهنده": "Giver",
    "دهی": "Giving", "دیتابیس": "Database", "دیسکت": "Disk", "دیگر": "Other",
    "راننده": "Driver", "رتبه": "Rank", "رجیستر": "Register", "رجیستری": "Registry",
    "رزرو": "Booking", "رسید": "Receipt", "رشته": "Line", "رعایت": "Keep", "روز": "Day",
    "روزانه": "Daily", "روزرسانی": "Update", "روش": "Method", "رویداد": "Event",
    "ریال": "Rial", "ریالی": "Rial", "زبان": "Language", "زیان": "Loss", "زیر": "Below",
    "سابقه": "History", "ساز": "Builder", "سازی": "Making", "سامانه": "System",
    "سایت": "Site", "سایر": "Other", "ستون": "Column", "سرویس": "Service",
    "سریال": "Serial", "سریع": "Fast", "سطح": "Level", "سطر": "Line", "سطرها": "Lines",
    "سطری": "Line", "سطوح": "Levels", "سفارش": "Order", "سقف": "Cap", "سند": "Voucher",
    "سهام": "Shares", "سهامداران": "Shareholders", "سود": "Profit", "سیمان": "Cement",
    "شخص": "Person", "شدن": "Becoming", "شده": "Done", "شرح": "Description",
    "شرکت": "Company", "شماره": "Number", "شناسه": "Identifier", "شهرها": "Cities",
    "شیفت": "Shift", "صاحب": "Owner", "صدور": "Issue", "صدورکد": "IssueCode", "صفر": "Zero",
    "صندوق": "CashBox", "صورت": "Statement", "ضامنین": "Guarantors", "طبقه": "Class",
    "طراحی": "Design", "طلا": "Gold", "عبور": "Pass", "عدم": "No", "عضویت": "Membership",
    "عملکرد": "Performance", "عملیات": "Operations", "عناوین": "Titles", "عودت": "Return",
    "غیاب": "Absence", "غیرفعال": "Inactive", "فاکتور": "Invoice", "فاکتورها": "Invoices",
    "فاکتورهای": "Invoices", "فایل": "File", "فرض": "Default", "فرم": "Form",
    "فرمول": "Formula", "فرمولهای": "Formulas", "فرومول": "Formula", "فروش": "Sale",
    "فروشنده": "Seller", "فزار": "Ware", "فقط": "Only", "فهرست": "List", "فی": "Price",
    "فیش": "Slip", "قبل": "Before", "قبلی": "Previous", "قدیم": "Old", "قرار": "Contract",
    "قرارداد": "Contract", "قراردادها": "Contracts", "قراردادمجلس": "EventContract",
    "قسط": "Instalment", "قطعه": "Part", "قطعی": "Final", "قولنامه": "Agreement",
    "قیمت": "Price", "کاردکس": "Kardex", "کارتکس": "Kardex", "کارت": "Card", "کار": "Work",
    "کارشناسان": "Experts", "کارکرد": "Work", "کارگزینی": "Personnel", "کارمزد": "Fee",
    "کارمندی": "Staff", "کاری": "Work", "کالا": "Goods", "کالای": "Goods",
    "کالاها": "Goods", "کاربر": "User", "کاربران": "Users", "کپی": "Copy",
    "کد": "Code", "کدهای": "Codes", "کدینگ": "Coding", "کرایه": "Fare", "کردن": "",
    "کسر": "Deduct", "کسورات": "Deductions", "کسری": "Shortage", "کشتار": "Slaughter",
    "کشتارگاه": "Slaughterhouse", "کفالت": "Guarantee", "کل": "General", "کلمه": "Word",
    "کلی": "Wholesale", "کلیه": "All", "کنترل": "Control", "کنسل": "Cancel",
    "کنسلی": "Cancelled", "کیفیت": "Quality", "گردانی": "Count", "گردش": "Turnover",
    "گروه": "Group", "گروهی": "Group", "گزارش": "Report", "گزارشات": "Reports",
    "گیرنده": "Recipient", "گیری": "Taking", "لغو": "Revoke", "لیست": "List",
    "مالیاتی": "Tax", "مانده": "Balance", "ماشین": "Car", "مبالغ": "Amounts",
    "مبلغ": "Amount", "مبلغی": "Amount", "متفاوت": "Different", "مجدد": "Again",
    "مجلس": "Event", "محاسبه": "Compute", "محاسباتی": "Computed", "محدودیت": "Limit",
    "محل": "Place", "مدارک": "Papers", "مدت": "Term", "مدیریت": "Management",
    "مرتب": "Sort", "مرجع": "Reference", "مرحله": "Stage", "مزایا": "Allowances",
    "مساعده": "Advance", "مشتری": "Customer", "مشتریان": "Customers", "مشخصات": "Details",
    "معرفی": "Define", "معمول": "Usual", "معین": "Subsidiary", "مغایرت": "Mismatch",
    "ملی": "National", "منفی": "Negative", "منو": "Menu", "منوی": "Menu",
    "مهمان": "Guest", "موبایل": "Mobile", "موتور": "Motor", "موجود": "Existing",
    "موجودی": "Stock", "موحودی": "Stock", "مودیان": "Taxpayers", "موقت": "Temporary",
    "میانگین": "Average", "میز": "Desk", "نام": "Name", "نامه": "Letter",
    "نشده": "Not", "نقدی": "Cash", "نگهداری": "Keep", "نمایش": "Show",
    "نمایشگاه": "Showroom", "نمایندگی": "Agency", "نموداری": "Chart",
    "نمودارهای": "Charts", "نوع": "Kind", "نویسی": "Writing", "نهایی": "Final",
    "ها": "", "های": "", "هتل": "Hotel", "هزینه": "Cost", "هشدار": "Warning",
    "همان": "Same", "همراهان": "Companions", "همه": "All", "و": "", "واحد": "Unit",
    "واحدهای": "Units", "واریز": "Deposit", "واقعی": "Actual", "واگذاری": "Assign",
    "وام": "Loan", "وتنظیم": "Setup", "وزنی": "Weight", "وصول": "Collect",
    "وضعیت": "Status", "ورود": "Import", "ورودی": "Import", "ویرایش": "Edit",
    "ویزیتور": "Visitor", "ویزیتورها": "Visitors", "ویژه": "Special", "یا": "Or",
    "یادداشت": "Note", "یافته": "Found", "یک": "One", "یکسان": "Same",
    "چاپ": "Print", "چک": "Cheque", "چکهای": "Cheques", "چند": "Several",
    "پارت": "Batch", "آپ": "App", "ربات": "Bot", "ناموفق": "Failed", "خواباندن": "Deposit",
    "ذخیره": "Keep", "سرفصل": "Heading", "ایجاد": "Create", "مقدار": "Quantity",
    "نرم": "Soft", "جست": "Search", "جوی": "", "واتس": "Whats", "اساس": "Basis", "اول": "First", "قرض": "Loan",
    "تاوریک365": "Tavrik365",
}

# The groups' own short names, in English order; the group comes first in a flag's name.
GROUP_NAMES = {
    1: "Definitions", 2: "Persons", 3: "Goods", 4: "Banks", 5: "CashBoxes", 6: "Units",
    7: "CardReaders", 8: "IncomeList", 9: "CostList", 12: "Operations2", 14: "Sales",
    15: "Purchases", 16: "SalesReturns", 17: "PurchaseReturns", 18: "StoreTransfers",
    19: "Proformas", 20: "ConsignmentBook", 21: "ReceivedCheques", 22: "PaidCheques",
    23: "Payments", 24: "Receipts", 25: "AccountingTransfers", 26: "ReceivedTransfers",
    27: "PaidTransfers", 28: "StockCount", 29: "ShortageSurplus", 30: "Costs",
    31: "StoreReceipts", 32: "StoreIssues", 33: "CashSlips", 34: "OtherIncomes", 35: "FeeSheets",
    36: "ReceivedInstalments", 37: "PaidInstalments", 38: "GoldInvoices",
    39: "PaidConsignmentDocuments", 41: "ReceivedConsignmentDocuments", 42: "Commission",
    43: "SalesOrders", 44: "PurchaseOrders", 45: "Accounting", 46: "Vouchers", 47: "Production",
    48: "GoodsConversion", 49: "ProductionFormulas", 50: "GoodsProduction", 51: "GoodsSplit",
    52: "SplitFormulas", 54: "Reports1", 55: "Reports2", 56: "ReportBuilder", 57: "Settings",
    59: "Tools", 60: "DailyFollowUp", 61: "Waybills", 62: "BarcodeSettings",
    63: "InsuredPeople", 64: "BarcodePrint", 65: "Notebook", 66: "Currencies", 67: "Facilities",
    68: "RepairVouchers", 71: "Insurance", 72: "CarShowroom", 73: "ProjectVouchers", 74: "Hotel",
    76: "AgencySoftware", 77: "Hall", 78: "CustomerClub", 80: "AgencyRegistry",
    81: "TicketRequests", 82: "HotelRequests", 83: "TicketStore", 84: "Bookings",
    85: "AgencyReports", 86: "InsuranceAgencies", 87: "InsuranceCodes", 88: "InsuranceCompanies",
    89: "InsuranceFees", 90: "InsuranceLines", 91: "VisitorFees", 92: "InsuranceKinds",
    93: "InsuranceCommission", 94: "InsurancePolicies", 95: "CarAgreements", 97: "CarTrade",
    98: "CarPurchaseOrders", 99: "CarSalesOrders", 100: "CarPurchases", 101: "CarSales",
    102: "ProjectCostDefinitions", 104: "ProjectCostGroups", 105: "ProjectCostItems",
    106: "Projects", 107: "ProjectCosts", 108: "ProjectSales", 109: "RoomGroups",
    110: "HotelReception", 111: "Rooms", 112: "HotelDesk", 113: "HotelFacilities",
    116: "LoanKinds", 117: "Guarantors", 118: "Loans", 119: "AgencyNew", 120: "AgencyComplete",
    121: "AgencyAmendment", 122: "AgencyEdit", 123: "AgencyPrints", 124: "HallMenu",
    125: "HallVisits", 126: "HallQuality", 127: "HallContracts", 128: "HallContractList",
    130: "ClubScoring", 131: "ClubRanks", 132: "ClubPointsToRial", 133: "ClubPointsConversion",
    134: "SlaughterCities", 135: "SlaughterCars", 136: "SlaughterFares", 137: "SlaughterDrivers",
    138: "Slaughter", 139: "SerialOperations", 140: "SerialSales", 141: "SerialPurchases",
    142: "SerialSalesReturns", 143: "SerialPurchaseReturns", 144: "DeletedSalesInvoices",
    145: "DeletedPurchaseInvoices", 146: "PersonTurnover", 148: "ClubDeductions",
    149: "ChequeBooks", 150: "SettlementTerm", 151: "SerialStoreTransfers",
    152: "CommercialCoding", 153: "Weighbridge2", 154: "Users", 155: "ProjectContracts",
    156: "ProjectDailyWork", 157: "ProjectStatements", 158: "Payroll", 159: "TaxTable",
    160: "Allowances", 161: "EmploymentKinds", 162: "PersonnelDecrees", 163: "PaySlips",
    164: "Attendance", 165: "Shifts", 166: "Motor", 167: "CarAdditions", 168: "CarProfit",
    169: "GoodsIdentifiers", 171: "NewReceivedCheques", 172: "NewReceivedChequeReceipts",
    173: "NewPaidCheques", 174: "NewPaidChequeReceipts", 175: "NewChequeBooks",
}


def normalised(text):
    for a, b in (("ي", "ی"), ("ك", "ک"), ("ۀ", "ه"), ("ة", "ه"), ("أ", "ا"), ("إ", "ا")):
        text = text.replace(a, b)
    text = text.replace("\u200c", " ")
    return re.sub(r"[()\[\]/\\\-_,.:;،؛!?«»\"+*&%#@]", " ", text)


def english(text):
    words = normalised(text).split()
    out = []
    i = 0
    phrases = sorted(PHRASES.items(), key=lambda p: -len(p[0].split()))
    while i < len(words):
        for persian, name in phrases:
            n = len(persian.split())
            if words[i:i + n] == persian.split():
                out.append(name)
                i += n
                break
        else:
            w = words[i]
            if w not in WORDS:
                sys.exit(f"gen-codes: no English word for «{w}» in «{text}»: add it to WORDS")
            out.append(WORDS[w])
            i += 1
    return "".join(p[:1].upper() + p[1:] for p in out)


def sql_text(s):
    return s.replace("''", "'")


def catalogue():
    sql = CATALOGUE.read_text(encoding="utf-8")
    groups_sql = sql[sql.index("INSERT INTO groups"):sql.index("INSERT INTO details")]
    details_sql = sql[sql.index("INSERT INTO details"):]
    details_sql = details_sql[:details_sql.index(";\n")]
    groups = {int(g): sql_text(name) for g, _, name in re.findall(r"\((\d+), (-?\d+), '((?:[^']|'')*)'\)", groups_sql)}
    rows = [(int(i), sql_text(name), int(g), int(code))
            for i, name, g, _, code in re.findall(r"\((\d+), '((?:[^']|'')*)', (\d+), (\d+), (\d+)\)", details_sql)]
    return groups, rows


def flag_name(groups, group, name):
    """The group's short name and the operation's; an operation named as its group (the row that
    opens the group's form) is the group's name and "Open"."""
    if group not in GROUP_NAMES:
        sys.exit(f"gen-codes: group {group} «{groups[group]}» has no short name in GROUP_NAMES")
    if normalised(name).split() == normalised(groups[group]).split():
        return GROUP_NAMES[group] + "Open"
    return GROUP_NAMES[group] + english(name)


def flag_header():
    groups, rows = catalogue()
    by_code = {}
    for d_id, name, group, code in sorted(rows):
        by_code.setdefault(code, []).append((group, name))
    lines = [
        "// Permission flags by number, one per flag of the permission catalogue",
        "// (schema/registry/050_permission_catalogue.sql), named after its group and operation; the",
        "// comment holds the catalogue's own texts. Written by tools/gen-codes.py: change the catalogue",
        "// and run it again rather than editing this file.",
        "#pragma once",
        "",
    ]
    for code in sorted(by_code):
        texts = by_code[code]
        group, name = texts[0]
        ident = f"kFlag{code}{flag_name(groups, group, name)}"
        comment = " | ".join(f"{groups[g]}: {n}" for g, n in texts)
        lines.append(f"inline constexpr int {ident} = {code}; // {comment}")
    return "\n".join(lines) + "\n"


def seeded_descriptions():
    sql = SEEDS.read_text(encoding="utf-8")
    return {int(c): sql_text(share) for c, _, share in re.findall(r"\((\d+), '((?:[^']|'')*)', '((?:[^']|'')*)'\)", sql)}


def setting_header():
    seeds = seeded_descriptions()
    rows = []
    for line in SETTINGS.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        code, name, caption = line.split("\t")
        code = int(code)
        if code in seeds and seeds[code] != caption:
            sys.exit(f"gen-codes: setting {code} is seeded as «{seeds[code]}», listed as «{caption}»")
        rows.append((code, name, caption))
    codes = [r[0] for r in rows]
    if codes != sorted(set(codes)):
        sys.exit("gen-codes: settings.tsv must list each code once, in ascending order")
    lines = [
        "// Numbered settings by number, one per setting the program reads, with the settings form's",
        "// caption or what the value holds. Written by tools/gen-codes.py from tools/codes/settings.tsv:",
        "// change that list and run it again rather than editing this file.",
        "#pragma once",
        "",
    ]
    for code, name, caption in rows:
        lines.append(f"inline constexpr int kSetting{code}{name} = {code}; // {caption}")
    return "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = False
    for path, text in ((FLAG_HEADER, flag_header()), (SETTING_HEADER, setting_header())):
        if path.exists() and path.read_text(encoding="utf-8") == text:
            continue
        if check:
            print(f"gen-codes: {path.relative_to(TOP)} is not what the generator writes")
            stale = True
        else:
            path.write_text(text, encoding="utf-8")
            print(f"gen-codes: wrote {path.relative_to(TOP)}")
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
