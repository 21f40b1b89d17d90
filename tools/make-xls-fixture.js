// Writes tests/goods/data/serials.xls, the older-format workbook the Excel reader's tests read, with
// an Excel writer independent of this program:
//   npm install xlsx@0.18.5 && node tools/make-xls-fixture.js
// Sheet "سریال ها": a header row, three serials with descriptions (numbers and text); sheet "خالی": empty;
// sheet "بسیار": 500 serials, which also makes the workbook's stream too large for the compound
// file's small-stream area (FreeXL 1.0.6 does not read workbooks kept there).
const XLSX = require('xlsx');
const path = require('path');
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([
  ['سریال', 'شرح', 'انبار'],
  [5001, 'کارتن یک', 2],
  [5002, 'کارتن دو', 3],
  ['5003', null, 2],   // no description: an empty text cell is one FreeXL refuses
]), 'سریال ها');
// A sheet of no cells at all (an empty array of rows writes a sheet FreeXL cannot open).
book.SheetNames.push('خالی');
book.Sheets['خالی'] = {};
const many = [['سریال']];
for (let i = 1; i <= 500; ++i) many.push([100000 + i]);
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(many), 'بسیار');
XLSX.writeFile(book, path.join(__dirname, '..', 'tests', 'goods', 'data', 'serials.xls'), { bookType: 'biff8' });
