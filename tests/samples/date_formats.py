"""The dates of the product's own workbooks (the default template, the
sample schedule) show the same day with the same month names in every
spreadsheet program and language that opens or prints them: each date
format's language is fixed to English (United States) by the locale id the
spreadsheet programs write for it, "[$-409]".  Without it LibreOffice under
fa_IR prints 15 July 2042 as "15-مهر-2042", under ja_JP as "15-7月-2042"."""
from openpyxl.styles.numbers import is_date_format

FIXED_LANGUAGE = "[$-409]"


def is_fixed(number_format):
    return not is_date_format(number_format) or number_format.startswith(FIXED_LANGUAGE)


def unfixed_date_cells(workbook):
    """The cells, as "<sheet>!<cell> <format>", whose date format shows the
    viewer's month names."""
    found = []
    for sheet in workbook.worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if not is_fixed(cell.number_format):
                    found.append(f"{sheet.title}!{cell.coordinate} {cell.number_format}")
    return found
