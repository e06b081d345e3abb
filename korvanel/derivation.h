#pragma once
// The derivation query: 63 quantities that the database engine computes from
// one stored laboratory result (a row of INT1 chosen by its ID).
//
// The read-outs find the columns by the names the query gives unnamed
// columns ("Expr" + 1000 + zero-based position), so the select list carries
// no aliases and its order is fixed: Expr1000, DATA, Expr1002 .. Expr1063.

#include <QString>
#include <QStringList>

namespace korvanel {

// Columns of the select list: 63 expressions and the plain field DATA.
inline constexpr int kDerivationColumns = 64;
// Zero-based position of DATA in the select list (its name is kept).
inline constexpr int kDerivationDataColumn = 1;
// The one parameter; it takes the ID of the current INT1 row.
inline constexpr char kDerivationParam[] = "ID";

// The query's text, one select-list column a line:
// "select", the 64 columns, "from INT1", "where ID =:ID".
QStringList derivationSql();

// The field name of the select list's column at a zero-based position.
QString derivationFieldName(int position);

// The 63 expression names in select-list order (Expr1000, Expr1002 ..).
QStringList derivationExpressionNames();

} // namespace korvanel
