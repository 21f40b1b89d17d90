#!/usr/bin/env bash
# The main road of a new installation, on the built program as a person meets it: an empty base
# folder, the program on its own embedded server, a virtual 1366x768 screen with openbox, keys
# typed only into the active window's focused widget, a screenshot of every step, and at the end
# the database read through psql on the embedded server's socket.
#   tests/e2e/main_road.sh PROGRAM ARTIFACTS
# KD_E2E_DISPLAY names the X display to use; without it the first free one is taken. KD_E2E_UNTIL
# ends the road after the step of that name, KD_E2E_HOLD keeps the program up at the road's end.
set -euo pipefail
program=$(realpath "${1:?path of the built kavordusem}")
artifacts=${2:?folder for the screenshots}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(realpath "$artifacts")
source "$here/lib.sh"

geometry_faults=()
geometry_known=()
# Windows that do not fit the screen today, with what a person sees of them.
declare -A outside_known=()
passed=()
program_pid=
started=$SECONDS

# The base folder an installer leaves: the program and an empty data1/. It is short and reachable
# by the postgres user, so the cluster and its socket live in data1/ itself.
base=$(mktemp -d /tmp/kd-road.XXXXXX)
chmod 755 "$base"
cp "$program" "$base/kavordusem"
mkdir "$base/data1"
pg_socket=$base/data1/pgsocket
pg_database=kavordusem
company=hesab1

finish() {
  local rc=$?
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    sleep 1
    kill -9 "$program_pid" 2>/dev/null || true
  fi
  # A program that was killed leaves its server behind.
  if [ -f "$base/data1/pgdata/postmaster.pid" ]; then
    runuser -u postgres -- "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/pg_ctl" \
      -D "$base/data1/pgdata" -m immediate stop >/dev/null 2>&1 || true
  fi
  stop_screen
  cp "$base"/data1/*.txt "$base"/*.txt "$artifacts/" 2>/dev/null || true
  rm -rf "$base"
  exit $rc
}
trap finish EXIT
start_screen

pass() {
  passed+=("$1")
  log "passed: $1 ($((SECONDS - started)) s)"
}

# open_menu TEXT TITLE: the main window's menu search (Ctrl+X) finds the command by its caption,
# Down moves to the first command found and Space runs it; its window comes up active.
# With a third argument N, the N-th command found is run.
open_menu() {
  wait_window "کاور دوسم" 120 NORMAL
  keys ctrl+x ctrl+a BackSpace
  type_text "$1"
  keys $(printf 'Down %.0s' $(seq "${3:-1}")) space
  wait_window "$2"
}

# close_window TITLE: Escape until the active window is no longer TITLE. A form with an edit panel
# may take the first Escape for its panel, when the key comes while the save is still finishing.
close_window() {
  local tries
  for tries in 1 2 3; do
    keys Escape
    local deadline=$((SECONDS + 5))
    while title_is "$1" && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
    title_is "$1" || return 0
  done
  fail "the window «$1» did not close with Escape"
}

# --- the steps ------------------------------------------------------------------------------

step_first_start() {
  (cd "$base" && exec env -u PGHOST -u PGPORT -u PGUSER -u PGDATABASE QT_QPA_PLATFORM=xcb ./kavordusem >"$artifacts/program.log" 2>&1) &
  program_pid=$!
  # The first start creates the cluster, the database and its schema, then says so.
  wait_window "پيام" 300
  shot first-start
  keys Return
  # The login form is a dialog of the same title as the main window behind it.
  wait_window "کاور دوسم" 120 DIALOG
  shot login-form
  pass "first start: the embedded server, the schema and the login form"
}

step_login() {
  type_text "کاربر 1"
  keys Return Return
  # An empty password asks for the first password in the same form.
  shot first-password-asked
  type_text "4321"
  keys Return
  type_text "4321"
  keys Return
  wait_sql 120 "SELECT length(pass) > 0 FROM $company.userk WHERE codeuser = 1" t
  pass "login as «کاربر 1» with an empty password and the first password set"
}

step_fiscal_year() {
  # The first company is made in the current solar year, so the login warns of no closed year and
  # the main window comes up; the company form shows the year and its dates.
  wait_window "کاور دوسم" 120 NORMAL
  shot main-window
  # The main window opened maximised and stays so after the login: it fills the work area.
  local main
  main=$(xdotool getactivewindow)
  local deadline=$((SECONDS + 10))
  until fills_work_area "$main"; do
    [ $SECONDS -lt $deadline ] || fail "the main window after the login is ${window_area:-?}, not the work area $(xprop -root _NET_WORKAREA | sed -n 's/.*= //p')"
    sleep 0.2
  done
  local year
  year=$(sql "SELECT sal || ' ' || startdate || ' ' || enddate FROM $company.fo WHERE act = '1'")
  open_menu "تنظيم و انتخاب شرکت" "تنظيم و انتخاب شرکت — کاور دوسم"
  shot company-form
  [[ $year =~ ^(1[0-9]{3})\ ([0-9]{4})/01/01\ ([0-9]{4})/01/01$ ]] &&
    [ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[1]}" ] && [ "${BASH_REMATCH[3]}" = "$((BASH_REMATCH[1] + 1))" ] ||
    fail "the active company's fiscal year is «$year»"
  close_window "تنظيم و انتخاب شرکت — کاور دوسم"
  wait_window "کاور دوسم" 120 NORMAL
  pass "the first company in the current fiscal year ($year), shown in the company form"
}

# The chart window: the list of account groups, general accounts and subsidiary accounts.
chart="       تعريف كدهاي حسابداري — کاور دوسم"
message="پيام — کاور دوسم"

# saved_message: the notice a save shows, closed with Enter.
saved_message() {
  wait_window "$message"
  keys Return
}

# general_account GROUP_ROW CODE NAME SUBSIDIARY...: in the chart window the group of that row is
# chosen (row 0 is «کليه حسابها»), a general account made in it (F3), then its subsidiaries, each
# given as CODE=NAME.
general_account() {
  local row=$1 code=$2 name=$3 sub
  shift 3
  wait_window "$chart"
  # Right goes from the subsidiaries to the general accounts and from there to the groups; Enter
  # goes from a group to its general accounts.
  [ "$chart_focus" = subsidiary ] && keys Right
  keys Right ctrl+Home
  [ "$row" -gt 0 ] && keys $(printf 'Down %.0s' $(seq "$row"))
  keys Return F3
  wait_window "ثبت حسابهاي كل — کاور دوسم"
  type_text "$code"
  keys Return
  type_text "$name"
  keys F2
  saved_message
  wait_window "$chart"
  # The new general account is the current one; Enter goes to its subsidiaries.
  keys Return
  for sub in "$@"; do
    keys F3
    wait_window "ثبت حسابهاي معين — کاور دوسم"
    type_text "${sub%%=*}"
    keys Return
    type_text "${sub#*=}"
    keys F2
    saved_message
    wait_window "$chart"
    chart_focus=subsidiary
  done
}

step_chart_accounts() {
  open_menu "کدهای حساب" "$chart"
  # The window opens on the general accounts.
  chart_focus=general
  shot chart-window
  # The groups, after «کليه حسابها»: 1 current assets, 3 current liabilities, 5 owners' equity,
  # 6 incomes, 7 administrative and financial costs, 9 memorandum accounts.
  general_account 1 11 "موجودی نقد و بانک" "1101=صندوق" "1102=بانک ملی"
  general_account 1 12 "حسابها و اسناد دریافتنی" "1201=حسابهای دریافتنی تجاری" "1202=اسناد دریافتنی"
  general_account 1 13 "موجودی کالا" "1301=موجودی کالا"
  general_account 3 31 "حسابها و اسناد پرداختنی" "3101=حسابهای پرداختنی تجاری" "3102=اسناد پرداختنی"
  general_account 5 51 "سرمایه" "5101=حسابهای اول دوره"
  general_account 6 61 "فروش" "6101=فروش کالا" "6102=برگشت از فروش و تخفیفات"
  general_account 7 81 "بهای تمام شده و هزینه ها" "8101=بهای تمام شده کالای فروش رفته" "8102=هزینه های عمومی"
  general_account 9 91 "حسابهای انتظامی" "9101=حسابهای انتظامی به نفع شرکت" "9102=طرف حسابهای انتظامی"
  shot chart-filled
  close_window "$chart"
  wait_window "کاور دوسم" 120 NORMAL
  # Each general account sits in its group, each subsidiary under its general account.
  local got
  got=$(sql "SELECT string_agg(g.code_ghesab || '/' || k.cod || '/' || m.como || '=' || m.sharh, ';' ORDER BY m.como)
             FROM $company.moe m JOIN $company.ko k ON k.code = m.coko LEFT JOIN $company.g_hesab g ON g.code_ghesab = k.gko")
  [ "$got" = "1/11/1101=صندوق;1/11/1102=بانک ملی;1/12/1201=حسابهای دریافتنی تجاری;1/12/1202=اسناد دریافتنی;1/13/1301=موجودی کالا;3/31/3101=حسابهای پرداختنی تجاری;3/31/3102=اسناد پرداختنی;5/51/5101=حسابهای اول دوره;6/61/6101=فروش کالا;6/61/6102=برگشت از فروش و تخفیفات;7/81/8101=بهای تمام شده کالای فروش رفته;7/81/8102=هزینه های عمومی;9/91/9101=حسابهای انتظامی به نفع شرکت;9/91/9102=طرف حسابهای انتظامی" ] ||
    fail "the chart holds «$got»"
  pass "the chart's general and subsidiary accounts, made in the chart window"
}

step_unit() {
  open_menu "واحدهاي" " واحدهاي اندازه گيري — کاور دوسم"
  keys F2
  type_text "عدد"
  keys F2
  wait_sql 60 "SELECT string_agg(name, ';') FROM $company.vahed" "عدد"
  shot unit-saved
  close_window " واحدهاي اندازه گيري — کاور دوسم"
  pass "a unit of measure"
}

step_warehouse() {
  open_menu "انبارها" "ليست انبارها — کاور دوسم"
  keys F2
  # The new warehouse opens on its subsidiary account: «+» picks it in the chart window, where
  # Enter goes on through the general, subsidiary and both detail lists and then takes it.
  keys plus
  wait_window "$chart"
  keys F12
  type_text "موجودی کالا"
  keys Return Return Return Return Return
  wait_window "ليست انبارها — کاور دوسم"
  keys shift+Tab shift+Tab
  type_text "انبار مرکزی"
  keys F2
  wait_sql 60 "SELECT string_agg(a.name || '/' || m.como, ';') FROM $company.anbar a JOIN $company.moe m ON m.code = a.codema" "انبار مرکزی/1301"
  shot warehouse-saved
  close_window "ليست انبارها — کاور دوسم"
  pass "a warehouse on its subsidiary account"
}

# pick_subsidiary GENERAL: in the chart window opened as a picker, the search (F12) finds the
# general account by its name; Enter goes on through its first subsidiary and both detail lists
# and then takes that subsidiary.
pick_subsidiary() {
  wait_window "$chart"
  keys F12 ctrl+a BackSpace
  type_text "$1"
  keys Return Return Return Return Return
}

# person_group GENERAL NAME CODE: a new group in «گروه اشخاص» on the first subsidiary of that
# general account; it opens on its subsidiary account, which «+» picks in the chart window.
person_group() {
  open_menu "گروه اشخاص" "فهرست اشخاص — کاور دوسم"
  keys F2 plus
  pick_subsidiary "$1"
  wait_window "فهرست اشخاص — کاور دوسم"
  keys Tab
  type_text "$2"
  keys F2
  wait_sql 60 "SELECT g.name || '/' || m.como FROM $company.gsh g JOIN $company.moe m ON m.code = g.moe WHERE g.name = '$2'" "$2/$3"
  shot "person-group-saved-$3"
  close_window "فهرست اشخاص — کاور دوسم"
}

step_person_group() {
  person_group "حسابها و اسناد دریافتنی" "مشتریان" 1201
  pass "a person group on the receivables' subsidiary account"
}

persons="      ليست اشخاص — کاور دوسم"
person_record="اطلاعات اشخاص — کاور دوسم"

# person GROUP_ROW NAME FAMILY NATIONAL_CODE ECONOMIC_NUMBER: a new person in the persons list
# (F2). The record opens on his name in the first group; Shift+Tab goes back to the group's list,
# where Down moves to the group of that row (from 0).
person() {
  # «اشخاص» finds «گروه اشخاص» first.
  open_menu "اشخاص" "$persons" 2
  keys F2
  wait_window "$person_record"
  if [ "$1" -gt 0 ]; then
    keys shift+Tab $(printf 'Down %.0s' $(seq "$1")) Tab
  fi
  type_text "$2"
  keys Tab
  type_text "$3"
  shot "person-typed-$4"
  keys F2
  # The record asks for the national code and then the economic number, each on the details page
  # with its box focused.
  wait_window "اخطار — کاور دوسم"
  keys Return
  wait_window "$person_record"
  type_text "$4"
  keys F2
  wait_window "اخطار — کاور دوسم"
  keys Return
  wait_window "$person_record"
  type_text "$5"
  shot "person-details-$4"
  keys F2
  # No telephone and no address: each is asked, «بله» has the focus.
  wait_window "تاييديه — کاور دوسم"
  keys space
  wait_window "تاييديه — کاور دوسم"
  keys space
  wait_window "$persons"
  wait_sql 60 "SELECT n.fname || ' ' || n.name || '/' || g.name FROM $company.name_mo n JOIN $company.gsh g ON g.code = n.gcod WHERE n.codemelli = '$4'" "$2 $3/$6"
  shot "person-saved-$4"
  close_window "$persons"
}

step_person() {
  person 0 "علی" "رضایی" 0010350829 411111111111 "مشتریان"
  pass "a buyer in the person group"
}

step_goods_group() {
  open_menu "گروه های کالا" "گروه کالا — کاور دوسم"
  # A new group under «کليه كالاها» opens on its subsidiary account, which «+» picks; Tab goes on
  # through the parent group and the code to the name.
  keys F2 plus
  pick_subsidiary "موجودی کالا"
  wait_window "گروه کالا — کاور دوسم"
  keys Tab Tab Tab
  type_text "لوازم التحریر"
  keys F2
  wait_sql 60 "SELECT string_agg(g.name || '/' || m.como, ';') FROM $company.gkala g JOIN $company.moe m ON m.code = g.moe WHERE g.code > 0" "لوازم التحریر/1301"
  shot goods-group-saved
  close_window "گروه کالا — کاور دوسم"
  pass "a goods group on the stock's subsidiary account"
}

goods_list="       اطلاعات كالاها — کاور دوسم"
goods_record="اطلاعات كالا — کاور دوسم"

# goods_item NAME PRICE COST STOCK: a new goods item in the goods list's current group (F2). The
# record opens on its code, which it fills itself; Tab goes on through the name, the short name,
# the unit, the minimum and maximum stock to the first sales price, and from there through the
# other prices to the opening price; then through both discounts and the five boxes to the
# opening stock's grid, whose first row takes the quantity and, after Tab, the warehouse's code.
goods_item() {
  wait_window "$goods_list"
  keys F2
  wait_window "$goods_record"
  # The record opens on its code; Tab goes on to the name, which starts as the current goods'
  # name.
  keys Tab ctrl+a
  type_text "$1"
  keys Tab Tab Tab Tab Tab
  keys ctrl+a
  type_text "$2"
  keys Tab Tab Tab Tab Tab Tab Tab
  keys ctrl+a
  type_text "$3"
  keys Tab Tab Tab Tab Tab Tab Tab Tab
  type_text "$4"
  keys Tab
  type_text "1"
  keys Return
  shot "goods-typed-$(sql "SELECT count(*) + 1 FROM $company.kala")"
  keys F2
  wait_window "$goods_list"
}

step_goods() {
  open_menu "کالاها" "$goods_list"
  goods_item "دفتر" 50000 30000 20
  goods_item "خودکار" 12000 8000 30
  wait_sql 60 "SELECT string_agg(k.code || '/' || k.name || '/' || k.gey::numeric(12) || '/' || k.geya::numeric(12) || '/' || g.name, ';' ORDER BY k.code) FROM $company.kala k JOIN $company.gkala g ON g.code = k.gcod" \
    "1/دفتر/50000/30000/لوازم التحریر;2/خودکار/12000/8000/لوازم التحریر"
  wait_sql 60 "SELECT string_agg(codekala || ':' || megv || '×' || geyv::numeric(12) || '@' || codanbar, ';' ORDER BY codekala) FROM $company.kardex_an WHERE va = 'v'" \
    "1:20×30000@1;2:30×8000@1"
  shot goods-saved
  close_window "$goods_list"
  pass "two goods items with their prices and opening stock in the central warehouse"
}

users="کاربران — کاور دوسم"

# The commercial coding's list and its rows ask for rights 1312 to 1316, which the first user does
# not hold: he grants them to himself in the users window and logs in again, as the window offers.
step_rights() {
  open_menu "کاربران" "$users"
  # The list has the focus on «کاربر 1»; F4 edits him. F11 goes to the rights' search, which lists
  # the group «تعاریف کدینگ بازرگانی»; Enter goes into the list, whose first five rows (the menu
  # command, new, edit, review, delete) Space grants one by one.
  keys F4 F11
  type_text "تعاریف کدینگ بازرگانی"
  keys Return ctrl+Home space Down space Down space Down space Down space
  shot rights-granted
  keys F2
  # His own record saved: the window offers to log in again, «بله» has the focus.
  wait_window "اخطار — کاور دوسم"
  keys space
  # The login form comes again with the user's name and the focus in the password box.
  wait_window "کاور دوسم" 120 DIALOG
  shot login-again
  type_text "4321"
  keys Return
  wait_window "کاور دوسم" 120 NORMAL
  wait_sql 30 "SELECT substr(vauser, 1312, 5) FROM $company.userk WHERE codeuser = 1" 11111
  pass "rights 1312 to 1316 granted in the users window, logged in again"
}

coding_list="کدینگ حسابداری بازرگانی — کاور دوسم"
coding_editor="کدینگ جدید — کاور دوسم"

# coding_pick GENERAL [N]: in the coding editor «انتخاب کدینگ» opens the chart window; the search
# finds the general account by its name and its N-th subsidiary (first by default) is taken.
coding_pick() {
  wait_window "$chart"
  keys F12 ctrl+a BackSpace
  type_text "$1"
  keys Return Return
  [ "${2:-1}" -gt 1 ] && keys $(printf 'Down %.0s' $(seq $(( $2 - 1 ))))
  keys Return Return Return
  wait_window "$coding_editor"
}

# coding_new TAB DESCRIPTION GENERAL [N]: a new default row on an invoice kind's tab (Ctrl+TAB):
# the editor opens on its description; Tab goes to «پیش فرض» and on through the four accounts to
# «انتخاب کدینگ».
coding_new() {
  wait_window "$coding_list"
  keys ctrl+$1 F2
  wait_window "$coding_editor"
  type_text "$2"
  keys Tab space Tab Tab Tab Tab Tab space
  coding_pick "$3" "${4:-1}"
  keys F2
  wait_window "$coding_list"
}

# coding_fixed TAB ROW GENERAL [N]: the fixed row ROW (from 0) of the tab gets its subsidiary; its
# editor opens on «انتخاب کدینگ».
coding_fixed() {
  wait_window "$coding_list"
  keys ctrl+$1 ctrl+Home
  [ "$2" -gt 0 ] && keys $(printf 'Down %.0s' $(seq "$2"))
  keys F4
  wait_window "$coding_editor"
  keys space
  coding_pick "$3" "${4:-1}"
  keys F2
  wait_window "$coding_list"
}

step_roles() {
  open_menu "تعاریف کدینگ بازرگانی" "$coding_list"
  shot coding-list
  # The invoices' own rows: sales and its returns on the sales accounts, purchases and their
  # returns on the stock.
  coding_new 1 "فروش کالا" "فروش" 1
  coding_new 2 "خرید کالا" "موجودی کالا"
  coding_new 3 "برگشت از فروش" "فروش" 2
  coding_new 4 "برگشت از خرید" "موجودی کالا"
  # «کنترلی و انتظامی»: the opening accounts and the memorandum pair.
  coding_fixed 5 0 "سرمایه"
  coding_fixed 5 1 "حسابهای انتظامی" 1
  coding_fixed 5 2 "حسابهای انتظامی" 2
  coding_fixed 5 3 "حسابهای انتظامی" 1
  # «ثابت ها», in the list's order.
  local row=0 role
  for role in "موجودی کالا" "فروش 2" "موجودی نقد و بانک" "حسابها و اسناد دریافتنی 2" "بهای تمام شده و هزینه ها 2" \
              "بهای تمام شده و هزینه ها 2" "بهای تمام شده و هزینه ها" "موجودی کالا" "موجودی کالا" \
              "حسابها و اسناد پرداختنی 2" "بهای تمام شده و هزینه ها 2" "موجودی نقد و بانک 2" "موجودی کالا" "موجودی کالا" \
              "حسابها و اسناد دریافتنی 2" "حسابها و اسناد دریافتنی 2" "حسابها و اسناد دریافتنی 2"; do
    if [[ $role =~ ^(.*)\ ([0-9])$ ]]; then
      coding_fixed 6 $row "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    else
      coding_fixed 6 $row "$role"
    fi
    row=$((row + 1))
  done
  shot coding-filled
  close_window "$coding_list"
  wait_window "کاور دوسم" 120 NORMAL
  # Every role the automatic voucher asks for has its accounts; each row its subsidiary.
  wait_sql 30 "SET search_path = $company; SELECT coding_complete()" t
  local got
  got=$(sql "SELECT string_agg(c.type || '=' || m.como, ' ' ORDER BY c.type) FROM $company.coding_bazagani c JOIN $company.moe m ON m.code = c.moien WHERE c.type <> 39")
  [ "$got" = "1=6101 2=1301 3=6102 4=1301 11=1101 12=1102 13=6102 14=8102 15=1301 16=1202 17=3102 18=5101 19=8101 21=1301 23=1301 28=8102 29=1301 35=1301 36=9101 37=9102 38=1202 40=1202 41=1202 42=9101 44=8102" ] ||
    fail "the account roles are «$got»"
  pass "the account roles in «تعاریف کدینگ بازرگانی», every one the automatic voucher needs"
}

invoice="فاکتور فروش — کاور دوسم"
line_editor="كالاي فروش — کاور دوسم"

# invoice_line GOODS QUANTITY: «+» in the lines grid opens the line editor on the goods code;
# Enter takes the goods and goes to the quantity; F2 asks for the settlement period (the goods
# record leaves it empty), whose box then has the focus; F2 again adds the line.
invoice_line() {
  wait_window "$invoice"
  keys KP_Add
  wait_window "$line_editor"
  type_text "$1"
  keys Return
  keys ctrl+a
  type_text "$2"
  keys F2
  wait_window "خطا — کاور دوسم"
  keys Return
  wait_window "$line_editor"
  type_text "30"
  keys F2
  wait_window "$invoice"
}

step_invoice() {
  open_menu "فروش کالا" "$invoice"
  # A new invoice opens on the buyer's code; Enter takes the buyer and goes to the box «مانده
  # بدون احتساب اين فاکتور», Tab to the barcode and on to the lines grid.
  type_text "1"
  keys Return Tab Tab
  invoice_line 1 2
  invoice_line 2 1
  invoice_line 1 3
  shot invoice-three-lines
  # Up from the new-line row to the second line, Delete, «بله».
  keys Up Up
  keys Delete
  wait_window "اخطار — کاور دوسم"
  keys space
  wait_window "$invoice"
  keys Down
  invoice_line 2 4
  shot invoice-lines-typed
  # F2 saves: the question about the follow-up book is answered «خير», the notice closed.
  keys F2
  wait_window "اخطار — کاور دوسم"
  keys Tab space
  wait_window "$message"
  shot invoice-saved
  keys Return
  wait_window "$invoice"
  close_window "$invoice"
  wait_window "کاور دوسم" 120 NORMAL
  local got
  got=$(sql "SELECT f.numfact || '/' || f.codename || '/' || f.mabkol::numeric(12) || '|' ||
                    string_agg(d.radif || ':' || d.codekala || '×' || d.meg || '=' || d.mab::numeric(12), ' ' ORDER BY d.radif)
             FROM $company.fact f JOIN $company.facto d ON d.numfact = f.numfact GROUP BY f.numfact, f.codename, f.mabkol")
  [ "$got" = "1/1/298000|1:1×2=100000 2:1×3=150000 3:2×4=48000" ] || fail "the saved invoice is «$got»"
  # The stock card: each sold line leaves its row with the running quantity, price and value.
  got=$(sql "SELECT string_agg(codekala || ':' || megs || '→' || megb || '×' || geyb::numeric(12) || '=' || mabb::numeric(12), ' ' ORDER BY num)
             FROM $company.kardex_an WHERE va = 's' AND numfk = 1")
  [ "$got" = "1:2→18×30000=540000 1:3→15×30000=450000 2:4→26×8000=208000" ] || fail "the invoice's stock card rows are «$got»"
  pass "an invoice of three lines, the second deleted and one added, saved with its stock card rows"
}

auto_voucher="سند حسابداري اتومات — کاور دوسم"

# The invoice's automatic voucher: the window opens with the keys on its first kind box.
step_voucher() {
  open_menu "سند حسابداری اتومات" "$auto_voucher"
  shot auto-voucher
  # «فاکتورهای فروش» is 26 Tabs on, Space ticks it; «محدودیت تاریخ از :» another 25 Tabs on,
  # past the other kinds, and Space there gives the from-date the keys; Enter goes to the to-date
  # and Enter there lists the invoice.
  keys $(printf 'Tab %.0s' $(seq 26)) space
  keys $(printf 'Tab %.0s' $(seq 25)) space Return Return
  wait_window "$auto_voucher"
  # Past the number limit, the collector, both selection boxes and the list to the voucher's
  # date, then its description; Tab goes on to «ذخيره كليه اسناد در يك سند».
  keys $(printf 'Tab %.0s' $(seq 7))
  type_text "فروش نسیه"
  keys Tab
  shot auto-voucher-listed
  keys space
  wait_window "$message"
  shot auto-voucher-saved
  keys Return
  wait_window "$auto_voucher"
  close_window "$auto_voucher"
  wait_window "کاور دوسم" 120 NORMAL
  # One voucher, the invoice's: its debits equal its credits (the sale and the cost of the goods).
  local got
  got=$(sql "SELECT count(*) FROM $company.sa")
  [ "$got" = 1 ] || fail "the ledger holds $got vouchers"
  got=$(sql "SELECT f.numsanad || '|' || count(*) || '|' || sum(m.bed)::numeric(12) || '=' || sum(m.bes)::numeric(12)
             FROM $company.fact f JOIN $company.mo m ON m.num = f.numsanad GROUP BY f.numsanad")
  [ "$got" = "1|4|480000=480000" ] || fail "the invoice's voucher is «$got»"
  pass "the invoice's automatic voucher, balanced"
}

receipts="اسناد دریافتی — کاور دوسم"
receipt="            صدور سند دريافتي        — کاور دوسم"
received_cheque="ثبت چک دریافتی — کاور دوسم"
question="تاييديه — کاور دوسم"

# A receipt voucher from the buyer with his cheque for the invoice's amount.
step_receipt() {
  open_menu "دريافت" "$receipts"
  keys F2
  wait_window "$receipt"
  # A new voucher opens on its date; Enter goes to the payer, whose code Enter takes.
  keys Return
  type_text "1"
  keys Return
  # F8 opens the received cheque's dialog on its due date; Enter goes on through the cheque's
  # number, its series, the bank and the branch (each new name offered for the list, «بله»
  # focused), the account number and the amount.
  keys F8
  wait_window "$received_cheque"
  keys Return
  type_text "123456"
  keys Return
  type_text "الف"
  keys Return
  type_text "ملی"
  keys Return
  wait_window "$question"
  keys space
  wait_window "$received_cheque"
  type_text "مرکزی"
  keys Return
  wait_window "$question"
  keys space
  wait_window "$received_cheque"
  type_text "1001"
  keys Return
  type_text "298000"
  keys Return
  shot received-cheque-typed
  keys F2
  # The cheque is the voucher's line; the keys are back where they were, Enter goes on to
  # «بابت» and F2 saves the voucher, which closes it.
  wait_window "$receipt"
  keys Return
  type_text "بابت فاکتور 1"
  shot receipt-typed
  keys F2
  wait_window "$receipts"
  shot receipt-saved
  close_window "$receipts"
  wait_window "کاور دوسم" 120 NORMAL
  local got
  got=$(sql "SELECT d.code || '|' || c.checknumber || '/' || c.seriesnumber || '|' || c.mabcheck::numeric(12) || '|' || c.statuscurrentcheck
             FROM $company.dar d, $company.checkque_daryafti c")
  [ "$got" = "1|123456/الف|298000|0" ] || fail "the receipt and its cheque are «$got»"
  # The buyer's account: the invoice's debit settled by the receipt's credit.
  got=$(sql "SELECT sum(coalesce(bed, 0) - coalesce(bes, 0))::numeric(12) FROM $company.kol WHERE noa = 'm' AND codkol = 1")
  [ "$got" = 0 ] || fail "the buyer's balance after the receipt is «$got»"
  pass "a receipt voucher with the buyer's cheque"
}

step_supplier() {
  person_group "حسابها و اسناد پرداختنی" "تامین کنندگان" 3101
  person 1 "رضا" "احمدی" 1234567891 411111111112 "تامین کنندگان"
  pass "a supplier in a person group on the payables' subsidiary account"
}

payments="اسناد پرداختي — کاور دوسم"
payment="صدور سند پرداختي — کاور دوسم"
cheques_to_spend="         چک های دریافتی — کاور دوسم"

# A payment voucher to the supplier that spends the buyer's cheque.
step_payment() {
  open_menu "پرداخت" "$payments"
  keys F2
  wait_window "$payment"
  # A new voucher opens on its date; Enter goes to the payee's kind and on to his code, which
  # Enter takes.
  keys Return Return
  type_text "2"
  keys Return
  # F9 lists the received cheques that may be spent, the keys on the list: Enter takes the
  # current one, the buyer's cheque.
  keys F9
  wait_window "$cheques_to_spend"
  shot cheques-to-spend
  keys Return
  wait_window "$payment"
  # The keys are back after the payee's code; Tab goes on past the shareholder box, the payee's
  # accounts, the payment's source and the cash amount to «بابت»; F2 saves and closes the voucher.
  keys Tab Tab Tab Tab Tab
  type_text "خرید کالا"
  shot payment-typed
  keys F2
  wait_window "$payments"
  shot payment-saved
  close_window "$payments"
  wait_window "کاور دوسم" 120 NORMAL
  local got
  got=$(sql "SELECT p.code || '|' || p.mab::numeric(12) FROM $company.par p")
  [ "$got" = "1|298000" ] || fail "the payment voucher is «$got»"
  # The cheque was received by the receipt and spent by the payment: its state is «خرج شده».
  got=$(sql "SELECT string_agg(r.typeresid || ':' || r.idsanadforeignkey, ' ' ORDER BY r.idresid) || '|' || c.statuscurrentcheck || '|' || trim(c.statuscurrentstring)
             FROM $company.checkque_daryafti c JOIN $company.checkque_daryafti_resid r ON true GROUP BY c.idcheck")
  [ "$got" = "14:1 15:1|4|خرج شده" ] || fail "the cheque's receipts and state are «$got»"
  # The receipt's and the payment's ledger rows: the cheque's lines balance (in from the buyer,
  # out to the supplier); the buyer owes nothing, the supplier is debited with the cheque.
  got=$(sql "SELECT sum(bed)::numeric(12) || '=' || sum(bes)::numeric(12) FROM $company.kol WHERE va = 'س'")
  [ "$got" = "298000=298000" ] || fail "the cheque's ledger rows are «$got»"
  got=$(sql "SELECT string_agg(codkol || ':' || s::numeric(12), ' ' ORDER BY codkol) FROM (SELECT codkol, sum(coalesce(bed, 0) - coalesce(bes, 0)) s
             FROM $company.kol WHERE noa = 'm' GROUP BY codkol) b")
  [ "$got" = "1:0 2:298000" ] || fail "the persons' balances are «$got»"
  pass "a payment voucher to the supplier spending the buyer's cheque"
}

# The program's own way out: the main window's close (the «خروج از برنامه» button runs the same
# close), the backup it offers declined, its question answered «بله»; its server stops with it.
step_exit() {
  wait_window "کاور دوسم" 120 NORMAL
  keys alt+F4
  wait_window "پشتيبان گيري اطلاعات  — کاور دوسم"
  shot exit-backup-offered
  keys Escape
  wait_window "اخطار — کاور دوسم"
  shot exit-question
  # «خير» has the focus, «بله» is next.
  keys Tab space
  local deadline=$((SECONDS + 60))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end after its exit"
    sleep 0.2
  done
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=
  [ ! -e "$base/data1/pgdata/postmaster.pid" ] || fail "the embedded server still runs after the exit"
  pass "exit through the program's own close; its server stopped"
}

# The road in its order. A step named in `not_open` is not walked yet: what a person meets there
# today stands beside it, and the summary lists it.
steps=(first_start login fiscal_year chart_accounts unit warehouse person_group person goods_group goods rights roles invoice voucher
       receipt supplier payment)
declare -A not_open=()
pending() { [ -n "${not_open[$1]:-}" ] && [ -z "${KD_E2E_ALL:-}" ]; }

for s in "${steps[@]}"; do
  if pending "$s" && ! declare -F "step_$s" >/dev/null; then
    continue
  fi
  current_step=$s
  "step_$s"
  [ "$s" = "${KD_E2E_UNTIL:-}" ] && break
done
current_step=road-end
shot road-end
# For a developer walking the road further by hand: the program stays on the screen until the
# hold file is removed.
if [ -n "${KD_E2E_HOLD:-}" ]; then
  touch "$artifacts/hold"
  log "holding at the road's end on $DISPLAY; remove $artifacts/hold to go on"
  while [ -e "$artifacts/hold" ]; do sleep 1; done
fi
current_step=exit
step_exit

log "road: ${#passed[@]} steps passed in $((SECONDS - started)) s; screenshots in $artifacts"
for s in "${steps[@]}"; do
  pending "$s" && log "not open yet: $s: ${not_open[$s]}"
done
for g in "${geometry_known[@]}"; do log "known: outside the screen at step $g"; done
if [ ${#geometry_faults[@]} -gt 0 ]; then
  printf 'window outside the screen at step %s\n' "${geometry_faults[@]}" >&2
  exit 1
fi
