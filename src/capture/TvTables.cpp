/*
 * Builds the two text lists of the TV set-up from static tables and reads values back out of a
 * chosen entry. The tables hold standards with their numeric values, and countries with a code and
 * the name of a standard. formatEntries() and countryEntries() pad the names into aligned columns,
 * and the readers split an entry at its comma and, for countries, at its "#". The readers
 * therefore depend on the exact layout the builders produce. Nothing is cached: each call rebuilds
 * or re-parses its text.
 */
#include "TvTables.h"

namespace {

// One row of the format list: the name shown and the value read back for it.
struct Standard {
    const char *name;
    int value;
};

// Each value has exactly one bit set and no two rows share a bit; the list shows the rows in this
// order.
const Standard kStandards[] = { { "NTSC_M", 0x1 }, { "NTSC_M_J", 0x2 }, { "NTSC_433", 0x4 },
    { "PAL_B", 0x10 }, { "PAL_D", 0x20 }, { "PAL_H", 0x80 }, { "PAL_I", 0x100 }, { "PAL_M", 0x200 },
    { "PAL_N", 0x400 }, { "PAL_60", 0x800 }, { "SECAM_B", 0x1000 }, { "SECAM_D", 0x2000 },
    { "SECAM_G", 0x4000 }, { "SECAM_H", 0x8000 }, { "SECAM_K", 0x10000 }, { "SECAM_K1", 0x20000 },
    { "SECAM_L", 0x40000 }, { "SECAM_L1", 0x80000 }, { "PAL_N_COMBO", 0x100000 } };

// One row of the country list. Codes are not unique: 7 appears for six countries, and 670 and 672
// for three each, so a code alone does not identify a row. Every standard named in the country
// table is one of the names in kStandards.
struct Country {
    const char *name;
    int code;
    const char *standard;
};

// In the order the list shows them.
const Country kCountries[] = {
    { "Afghanistan", 93, "PAL_B" },
    { "Albania", 355, "PAL_B" },
    { "Algeria", 213, "PAL_B" },
    { "Andorra", 376, "NTSC_M" },
    { "Angola", 244, "PAL_I" },
    { "Argentina", 54, "PAL_N" },
    { "Armenia", 374, "SECAM_D" },
    { "Aruba", 297, "NTSC_M" },
    { "Ascension Island", 247, "NTSC_M" },
    { "Australia", 61, "PAL_B" },
    { "Australian Antarctic Territory", 672, "NTSC_M" },
    { "Austria", 43, "PAL_B" },
    { "Azerbaijan", 994, "SECAM_D" },
    { "Bahrain", 973, "PAL_B" },
    { "Bangladesh", 880, "PAL_B" },
    { "Belarus", 375, "SECAM_D" },
    { "Belgium", 32, "PAL_B" },
    { "Belize", 501, "NTSC_M" },
    { "Benin", 229, "SECAM_K" },
    { "Bhutan", 975, "NTSC_M" },
    { "Bolivarian Republic of Venezuela", 58, "NTSC_M" },
    { "Bolivia", 591, "PAL_N" },
    { "Bosnia and Herzegovina", 387, "PAL_B" },
    { "Botswana", 267, "SECAM_K" },
    { "Brazil", 55, "PAL_M" },
    { "Brunei", 673, "PAL_B" },
    { "Bulgaria", 359, "SECAM_D" },
    { "Burkina Faso", 226, "SECAM_K" },
    { "Burundi", 257, "SECAM_K" },
    { "Cambodia", 855, "PAL_B" },
    { "Cameroon", 237, "PAL_B" },
    { "Canada", 2, "NTSC_M" },
    { "Cape Verde Islands", 238, "NTSC_M" },
    { "Central African Republic", 236, "PAL_B" },
    { "Chad", 235, "PAL_B" },
    { "Chile", 56, "NTSC_M" },
    { "China", 86, "PAL_D" },
    { "Christmas Island", 672, "NTSC_M" },
    { "Cocos-Keeling Islands", 61, "NTSC_M" },
    { "Colombia", 57, "NTSC_M" },
    { "Comoros", 269, "NTSC_M" },
    { "Congo", 242, "SECAM_D" },
    { "Congo(DRC)", 243, "SECAM_K" },
    { "Cook Islands", 682, "PAL_B" },
    { "Costa Rica", 506, "NTSC_M" },
    { "Cote D'Ivoire", 225, "SECAM_K" },
    { "Croatia", 385, "PAL_B" },
    { "Cuba", 53, "NTSC_M" },
    { "Cyprus", 357, "PAL_B" },
    { "Czech Republic", 420, "PAL_D" },
    { "Denmark", 45, "PAL_B" },
    { "Diego Garcia", 246, "NTSC_M" },
    { "Djibouti", 253, "SECAM_K" },
    { "Ecuador", 593, "NTSC_M" },
    { "Egypt", 20, "SECAM_B" },
    { "El Salvador", 503, "NTSC_M" },
    { "Equatorial Guinea", 240, "SECAM_B" },
    { "Eritrea", 291, "NTSC_M" },
    { "Estonia", 372, "PAL_B" },
    { "Ethiopia", 251, "PAL_B" },
    { "F.Y.R.O.M. (Former Yugoslav Republic of Macedonia)", 389, "PAL_B" },
    { "Falkland Islands (Islas Malvinas)", 500, "PAL_I" },
    { "Faroe Islands", 298, "PAL_B" },
    { "Fiji Islands", 679, "NTSC_M" },
    { "Finland", 358, "PAL_B" },
    { "France", 33, "SECAM_L" },
    { "French Antilles", 590, "NTSC_M" },
    { "French Guiana", 594, "SECAM_K" },
    { "French Polynesia", 689, "SECAM_K" },
    { "Gabon", 241, "SECAM_K" },
    { "Gambia", 220, "SECAM_K" },
    { "Georgia", 995, "SECAM_D" },
    { "Germany", 49, "PAL_B" },
    { "Ghana", 233, "PAL_B" },
    { "Gibraltar", 350, "PAL_B" },
    { "Greece", 30, "SECAM_B" },
    { "Greenland", 299, "NTSC_M" },
    { "Guadeloupe", 590, "SECAM_K" },
    { "Guam", 671, "NTSC_M" },
    { "Guantanamo Bay", 53, "NTSC_M" },
    { "Guatemala", 502, "NTSC_M" },
    { "Guinea", 224, "SECAM_K" },
    { "Guinea-Bissau", 245, "NTSC_M" },
    { "Guyana", 592, "SECAM_K" },
    { "Haiti", 509, "NTSC_M" },
    { "Honduras", 504, "NTSC_M" },
    { "Hong Kong SAR", 852, "PAL_I" },
    { "Hungary", 36, "SECAM_D" },
    { "Iceland", 354, "PAL_B" },
    { "India", 91, "PAL_B" },
    { "Indonesia", 62, "PAL_B" },
    { "INMARSAT (Atlantic-East)", 871, "NTSC_M" },
    { "INMARSAT (Atlantic-West)", 874, "NTSC_M" },
    { "INMARSAT (Indian)", 873, "NTSC_M" },
    { "INMARSAT (Pacific)", 872, "NTSC_M" },
    { "Iran", 98, "SECAM_B" },
    { "Iraq", 964, "SECAM_B" },
    { "Ireland", 353, "PAL_I" },
    { "Israel", 972, "PAL_B" },
    { "Italy", 39, "PAL_B" },
    { "Japan", 81, "NTSC_M_J" },
    { "Jordan", 962, "PAL_B" },
    { "Kazakhstan", 7, "SECAM_D" },
    { "Kenya", 254, "PAL_B" },
    { "Kiribati Republic", 686, "PAL_B" },
    { "Korea (North)", 850, "SECAM_D" },
    { "Korea (South)", 82, "NTSC_M" },
    { "Kuwait", 965, "PAL_B" },
    { "Kyrgyzstan", 7, "SECAM_D" },
    { "Laos", 856, "PAL_B" },
    { "Latvia", 371, "SECAM_D" },
    { "Lebanon", 961, "SECAM_B" },
    { "Lesotho", 266, "PAL_I" },
    { "Liberia", 231, "PAL_B" },
    { "Libya", 218, "SECAM_B" },
    { "Liechtenstein", 41, "PAL_B" },
    { "Lithuania", 370, "PAL_B" },
    { "Luxembourg", 352, "PAL_B" },
    { "Macao SAR", 853, "PAL_I" },
    { "Madagascar", 261, "SECAM_K" },
    { "Malawi", 265, "NTSC_M" },
    { "Malaysia", 60, "PAL_B" },
    { "Maldives", 960, "PAL_B" },
    { "Mali", 223, "SECAM_K" },
    { "Malta", 356, "PAL_B" },
    { "Marshall Islands", 692, "NTSC_M" },
    { "Martinique", 596, "SECAM_K" },
    { "Mauritania", 222, "SECAM_B" },
    { "Mauritius", 230, "SECAM_B" },
    { "Mayotte Island", 269, "SECAM_K" },
    { "Mexico", 52, "NTSC_M" },
    { "Micronesia", 691, "NTSC_M" },
    { "Moldova", 373, "SECAM_D" },
    { "Monaco", 377, "SECAM_G" },
    { "Mongolia", 976, "SECAM_D" },
    { "Morocco", 212, "SECAM_B" },
    { "Mozambique", 258, "PAL_B" },
    { "Myanmar", 95, "NTSC_M" },
    { "Namibia", 264, "PAL_I" },
    { "Nauru", 674, "NTSC_M" },
    { "Nepal", 977, "PAL_B" },
    { "Netherlands", 31, "PAL_B" },
    { "Netherlands Antilles", 599, "NTSC_M" },
    { "New Caledonia", 687, "SECAM_K" },
    { "New Zealand", 64, "PAL_B" },
    { "Nicaragua", 505, "NTSC_M" },
    { "Niger", 227, "SECAM_K" },
    { "Nigeria", 234, "PAL_B" },
    { "Niue", 683, "NTSC_M" },
    { "Norfolk Island", 672, "PAL_B" },
    { "Norway", 47, "PAL_B" },
    { "Oman", 968, "PAL_B" },
    { "Pakistan", 92, "PAL_B" },
    { "Palau", 680, "NTSC_M" },
    { "Panama", 507, "NTSC_M" },
    { "Papua New Guinea", 675, "PAL_B" },
    { "Paraguay", 595, "PAL_N" },
    { "Peru", 51, "NTSC_M" },
    { "Philippines", 63, "NTSC_M" },
    { "Poland", 48, "PAL_B" },
    { "Portugal", 351, "PAL_B" },
    { "Qatar", 974, "PAL_B" },
    { "Reunion Island", 262, "SECAM_K" },
    { "Romania", 40, "PAL_D" },
    { "Rota Island", 670, "NTSC_M" },
    { "Russia", 7, "SECAM_D" },
    { "Rwanda", 250, "PAL_B" },
    { "Saipan Island", 670, "NTSC_M" },
    { "Samoa", 685, "PAL_B" },
    { "San Marino", 378, "PAL_B" },
    { "Sao Tome and Principe", 239, "PAL_B" },
    { "Saudi Arabia", 966, "SECAM_B" },
    { "Senegal Republic", 221, "SECAM_K" },
    { "Serbia and Montenegro", 381, "PAL_B" },
    { "Seychelle Islands", 248, "PAL_B" },
    { "Sierra Leone", 232, "PAL_B" },
    { "Singapore", 65, "PAL_B" },
    { "Slovak Republic", 421, "PAL_B" },
    { "Slovenia", 386, "PAL_B" },
    { "Solomon Islands", 677, "NTSC_M" },
    { "Somalia", 252, "PAL_B" },
    { "South Africa", 27, "PAL_I" },
    { "Spain", 34, "PAL_B" },
    { "Sri Lanka", 94, "PAL_B" },
    { "St. Helena", 290, "NTSC_M" },
    { "St. Pierre and Miquelon", 508, "SECAM_K" },
    { "Sudan", 249, "PAL_B" },
    { "Suriname", 597, "NTSC_M" },
    { "Swaziland", 268, "PAL_B" },
    { "Sweden", 46, "PAL_B" },
    { "Switzerland", 41, "PAL_B" },
    { "Syria", 963, "SECAM_B" },
    { "Taiwan", 886, "NTSC_M" },
    { "Tajikistan", 7, "SECAM_D" },
    { "Tanzania", 255, "PAL_B" },
    { "Territory of American Samoa", 684, "NTSC_M" },
    { "Thailand", 66, "PAL_B" },
    { "Tinian Island", 670, "NTSC_M" },
    { "Togo", 228, "SECAM_K" },
    { "Tokelau", 690, "NTSC_M" },
    { "Tonga", 676, "NTSC_M" },
    { "Tunisia", 216, "SECAM_B" },
    { "Turkey", 90, "PAL_B" },
    { "Turkmenistan", 7, "SECAM_D" },
    { "Tuvalu", 688, "NTSC_M" },
    { "Uganda", 256, "PAL_B" },
    { "Ukraine", 380, "SECAM_D" },
    { "United Arab Emirates", 971, "PAL_B" },
    { "United Kingdom", 44, "PAL_I" },
    { "Uruguay", 598, "PAL_N" },
    { "Uzbekistan", 7, "SECAM_D" },
    { "USA", 1, "NTSC_M" },
    { "Vanuatu", 678, "NTSC_M" },
    { "Vatican City", 39, "PAL_B" },
    { "Vietnam", 84, "NTSC_M" },
    { "Wallis and Futuna Islands", 681, "SECAM_K" },
    { "Yemen", 967, "PAL_B" },
    { "Zambia", 260, "PAL_B" },
    { "Zimbabwe", 263, "PAL_B" },
};

} // namespace

QStringList TvTables::formatEntries()
{
    QStringList entries;
    // Each entry is the name left-aligned in 14 characters, a comma, then "0x" and the value as
    // eight upper-case hex digits. For example, NTSC_M with 0x1 gives "NTSC_M", eight blanks, then
    // ",0x00000001". Every name here fits in 14 characters, so the columns line up.
    for (const Standard &s : kStandards)
        entries
            << QStringLiteral("%1,0x%2")
                   .arg(QLatin1String(s.name), -14)
                   .arg(QString::number(s.value, 16).rightJustified(8, QLatin1Char('0')).toUpper());
    return entries;
}

QStringList TvTables::countryEntries()
{
    QStringList entries;
    // The name is padded to 52 characters and the code to 6, both left-aligned, followed by "#"
    // and the standard. For example, Canada gives "Canada", 46 blanks, ",2", five blanks, then
    // "#NTSC_M". The longest name has 50 characters, so every row keeps its columns.
    for (const Country &c : kCountries)
        entries << QStringLiteral("%1,%2#%3")
                       .arg(QString::fromLatin1(c.name), -52)
                       .arg(QString::number(c.code), -6)
                       .arg(QLatin1String(c.standard));
    return entries;
}

QString TvTables::entryName(const QString &entry)
{
    // The first comma splits off the name. No country or standard name contains a comma, so this
    // works for both lists, and a text without a comma is returned whole, trimmed.
    const int comma = entry.indexOf(QLatin1Char(','));
    return (comma < 0 ? entry : entry.left(comma)).trimmed();
}

bool TvTables::formatValue(const QString &entry, int *value)
{
    const int comma = entry.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    // Trimming drops the padding. With "0x" the rest is read as hex, so ",0x00000010" gives 16;
    // otherwise the text is read as decimal.
    const QString text = entry.mid(comma + 1).trimmed();
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
        ? text.mid(2).toInt(&ok, 16)
        : text.toInt(&ok, 10);
    // *value is written only on success, so a failed read leaves the caller's value as it was.
    if (ok)
        *value = v;
    return ok;
}

bool TvTables::countryCode(const QString &entry, int *code)
{
    // Searching from the end finds the separators that come after the name, since the code and the
    // standard always come last in the entry.
    const int comma = entry.lastIndexOf(QLatin1Char(','));
    const int hash = entry.lastIndexOf(QLatin1Char('#'));
    // Both separators must exist, with "#" after the comma; a format entry has no "#" and is
    // refused here.
    if (comma < 0 || hash < comma)
        return false;
    bool ok = false;
    // The padded text between the two separators is the code: ",2     #" gives 2.
    const int c = entry.mid(comma + 1, hash - comma - 1).trimmed().toInt(&ok);
    if (ok)
        *code = c;
    return ok;
}

QString TvTables::countryStandard(const QString &entry)
{
    // Returns everything after the last "#", trimmed, or an empty string when there is no "#". The
    // name is not checked against kStandards.
    const int hash = entry.lastIndexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : entry.mid(hash + 1).trimmed();
}
