#include "korvanel/derivation.h"

namespace korvanel {

// SQLite divides two integers to an integer, so every fractional constant is
// written as a decimal and every divisor carries a decimal point: each "/"
// below is a real division. Operations of equal rank run left to right, as
// in the clinical formulas the read-outs are captioned with; the parentheses
// are the formulas' own. A NULL operand makes the whole expression NULL (a
// blank read-out); so does a division by zero.
QStringList derivationSql()
{
    return {
        QStringLiteral("select"),
        // Potassium.
        QStringLiteral("(4.5 - K) * MASSA * 0.4,"),                              // Expr1000
        QStringLiteral("DATA,"),                                                  // (1001)
        QStringLiteral("(4.5 - K) * MASSA * 0.4 / 3.0,"),                        // Expr1002
        QStringLiteral("(K - 4.2) / 25.0 * MASSA * 2 * 100,"),                   // Expr1003
        // Sodium.
        QStringLiteral("(142 - Na) * MASSA * 0.2,"),                             // Expr1004
        QStringLiteral("(142 - Na) * MASSA * 0.12,"),                            // Expr1005
        QStringLiteral("1407.53 - 20.55 * Na + 0.08 * Na * Na,"),                // Expr1006
        // Chloride.
        QStringLiteral("(100 - Cl) * MASSA * 0.27,"),                            // Expr1007
        QStringLiteral("(100 - Cl) * MASSA * 0.27 / 154.0,"),                    // Expr1008
        QStringLiteral("((Na - Cl) - 42) * MASSA * 0.3,"),                       // Expr1009
        // Body water.
        QStringLiteral("0.611 * MASSA + 0.251,"),                                // Expr1010
        QStringLiteral("0.511 * MASSA + 1.244,"),                                // Expr1011
        QStringLiteral("7.35 + 135 * MASSA / 1000.0,"),                          // Expr1012
        QStringLiteral("5.27 + 135 * MASSA / 1000.0,"),                          // Expr1013
        QStringLiteral("0.6 * MASSA,"),                                          // Expr1014
        QStringLiteral("142 * 0.6 * MASSA / Na,"),                               // Expr1015
        QStringLiteral("0.6 * MASSA - 142 * 0.6 * MASSA / Na,"),                 // Expr1016
        QStringLiteral("(0.611 * MASSA + 0.251) - (7.35 + 135 * MASSA / 1000.0),"), // Expr1017
        QStringLiteral("(0.511 * MASSA + 1.244) - (5.27 + 135 * MASSA / 1000.0),"), // Expr1018
        QStringLiteral("1.86 * Na + Gluc + Mochevina,"),                         // Expr1019
        QStringLiteral("(Ht - 42) / 42.0 * (MASSA / 5.0),"),                     // Expr1020
        // Blood volume.
        QStringLiteral("75 * MASSA,"),                                           // Expr1021
        QStringLiteral("70 * MASSA,"),                                           // Expr1022
        QStringLiteral("85.27 * MASSA - 25,"),                                   // Expr1023
        QStringLiteral("5.57 - 1.995 * Er + 0.1745 * Er * Er,"),                 // Expr1024
        QStringLiteral("75 * Ht / 100.0,"),                                      // Expr1025
        QStringLiteral("70 * Ht / 100.0,"),                                      // Expr1026
        QStringLiteral("30 * MASSA - 75 * MASSA * Ht / 100.0,"),                 // Expr1027
        QStringLiteral("28 * MASSA - 70 * MASSA * Ht / 100.0,"),                 // Expr1028
        QStringLiteral("75 * MASSA * (42 - Ht) / 42.0,"),                        // Expr1029
        QStringLiteral("70 * MASSA * (42 - Ht) / 42.0,"),                        // Expr1030
        QStringLiteral("75 * MASSA * (130 - Hb) / 130.0,"),                      // Expr1031
        QStringLiteral("70 * MASSA * (120 - Hb) / 120.0,"),                      // Expr1032
        // Protein.
        QStringLiteral("48.13 + 0.22 * Ht + 0.0075 * Ht * Ht,"),                 // Expr1033
        QStringLiteral("53.2 + 0.061 * Er + 8.65 * Er * Er,"),                   // Expr1034
        QStringLiteral("19.8 + 0.53 * Ht - 0.0012 * Ht * Ht,"),                  // Expr1035
        QStringLiteral("18.5 + 5.19 * Er + 0.04 * Er * Er,"),                    // Expr1036
        QStringLiteral("Belok * 0.33,"),                                         // Expr1037
        QStringLiteral("48 * MASSA * (40 - Alb) / 100.0,"),                      // Expr1038
        QStringLiteral("48 * MASSA * (40 - Alb) / 40.0,"),                       // Expr1039
        QStringLiteral("48 * MASSA * (70 - Belok) / 60.0,"),                     // Expr1040
        // Acid-base and oxygenation.
        QStringLiteral("Na - Cl,"),                                              // Expr1041
        QStringLiteral("(Na - Cl) - 42,"),                                       // Expr1042
        QStringLiteral("24.29 + 0.8963 * ((Na - Cl) - 42),"),                    // Expr1043
        QStringLiteral("100 - 0.5 * Voz,"),                                      // Expr1044
        QStringLiteral("104.2 - Voz * 0.27,"),                                   // Expr1045
        QStringLiteral("96.68 - Voz * 0.2833,"),                                 // Expr1046
        QStringLiteral("Na + K - HCO3 - Cl,"),                                   // Expr1047
        QStringLiteral("PO2 / (FioO2 / 100.0),"),                                // Expr1048
        QStringLiteral("1.39 * Hb * SO2 / 1000.0 + 0.0031 * PO2,"),              // Expr1049
        QStringLiteral("-ABE * MASSA / 3.0,"),                                   // Expr1050
        QStringLiteral("-ABE * MASSA / 2.0,"),                                   // Expr1051
        // "by SB" subtracts the base excess, not the standard bicarbonate.
        QStringLiteral("(24 - ((Na - Cl) - 42)) * MASSA * 0.2,"),                // Expr1052
        // Haemolysis, liver, insulin. The ratios divide two REAL columns.
        QStringLiteral("Hb / Bilnepr,"),                                         // Expr1053
        QStringLiteral("AST / ALT,"),                                            // Expr1054
        QStringLiteral("(Gluc - 8) / 0.3,"),                                     // Expr1055
        // Burns: the area as stored, no limit at 50 % (the note says so).
        QStringLiteral("2 * (Ojog * MASSA) + 2000,"),                            // Expr1056
        QStringLiteral("Ojog * MASSA,"),                                         // Expr1057
        QStringLiteral("Ojog * MASSA,"),                                         // Expr1058
        QStringLiteral("2000,"),                                                 // Expr1059
        QStringLiteral("MASSA * 0.1 + 2.5,"),                                    // Expr1060
        QStringLiteral("MASSA * 0.1 / 2.0 + 2.5,"),                              // Expr1061
        QStringLiteral("MASSA * 0.1 / 2.0,"),                                    // Expr1062
        QStringLiteral("MASSA * 0.1 / 4.0"),                                     // Expr1063
        QStringLiteral("from INT1"),
        QStringLiteral("where ID =:ID"),
    };
}

QString derivationFieldName(int position)
{
    if (position == kDerivationDataColumn)
        return QStringLiteral("DATA");
    return QStringLiteral("Expr%1").arg(1000 + position);
}

QStringList derivationExpressionNames()
{
    QStringList names;
    for (int c = 0; c < kDerivationColumns; ++c)
        if (c != kDerivationDataColumn)
            names << derivationFieldName(c);
    return names;
}

} // namespace korvanel
