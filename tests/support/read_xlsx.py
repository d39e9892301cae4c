"""Prints a spreadsheet as a reader sees it, as JSON, for the tests to compare with what the program wrote.

Usage: /usr/bin/python3 read_xlsx.py FILE.xlsx

For each sheet: its title, its rows (each cell's value, openpyxl's data type, number format, whether it is
bold, and for a formula the value cached with it) and each used column's width.
"""

import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def plain(value):
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time)):
        return value.isoformat()
    return value


def main(path):
    book = openpyxl.load_workbook(path)
    cached = openpyxl.load_workbook(path, data_only=True)
    sheets = []
    for sheet in book.worksheets:
        values = cached[sheet.title]
        rows = []
        for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
            cells = []
            for cell in row:
                cells.append({
                    "value": plain(cell.value),
                    "type": cell.data_type,
                    "format": cell.number_format,
                    "bold": bool(cell.font and cell.font.b),
                    "cached": plain(values[cell.coordinate].value),
                })
            rows.append(cells)
        widths = []
        for column in range(1, sheet.max_column + 1):
            dimension = sheet.column_dimensions.get(get_column_letter(column))
            widths.append(dimension.width if dimension is not None and dimension.customWidth else None)
        sheets.append({"title": sheet.title, "rows": rows, "widths": widths,
                       "frozen": sheet.freeze_panes})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
