#pragma once
// The doses, deficits and rates that every dated result and every reading
// of the day carry as calculated fields: never stored, computed whenever a
// row is read and after each change of a row being edited.

namespace platform::data {
class DataSet;
class Field;
} // namespace platform::data

namespace tirabon {

// An input as a calculation sees it: its value as a number (no value
// reads as 0) and whether its box would show it empty.
struct Input {
    double value = 0;
    bool empty = true;
};

// One result row's inputs.
struct ResultInputs {
    Input m; // the patient's weight, kg
    Input gluc;
    Input Na;
    Input K;
    Input Moch;
    Input ABE;
    bool KStoredZero = false; // a potassium stored as 0; no value is not 0
};

struct ResultValues {
    double in1 = 0;  // preoperative insulin, units
    double in2 = 0;  // a third of it
    double inf = 0;  // total fluid deficit, l
    double inf1 = 0; // extracellular fluid deficit, l
    double kal = 0;  // 3% KCl, ml, and the potassium deficit
    double abe1 = 0; // 4% sodium bicarbonate
    double vm = 0;   // intramuscular insulin, first hour
    double vm1 = 0;  // insulin for each following hour
    double sp1 = 0;  // infusion rate, ml per hour
    double sp2 = 0;  // infusion rate, drops per minute
    double osm = 0;  // plasma osmolality, mosm/kg
};

// The formulas, then the zeroing of a result whose inputs are missing or
// that comes out below 0. vm, vm1, sp1 and sp2 are never zeroed; a
// negative osmolality stays.
ResultValues calculateResult(const ResultInputs &in);

// The insulin dose for a reading's glucose, never below 0.
double calculateReadingDose(double gluc);

// The calculated fields of a table of results (in1 .. osm) and of a table
// of readings (ins), with their display formats.
struct ResultFields {
    platform::data::Field *in1, *in2, *inf, *inf1, *kal, *abe1, *vm, *vm1, *sp1, *sp2, *osm;
};
ResultFields addResultFields(platform::data::DataSet &results);
platform::data::Field *addReadingFields(platform::data::DataSet &readings);

// What a result is calculated from: the current patient's weight and the
// result's own stored values.
struct ResultSources {
    const platform::data::Field *m, *gluc, *Na, *K, *Moch, *ABE;
};

// Set the calculated fields of the row being calculated. Each value is
// read as its box would show it, empty when its display text is, so that a
// row read while another row is current still gets its own results.
void calculateResultRow(const ResultSources &in, const ResultFields &out);
void calculateReadingRow(const platform::data::Field &gluc, platform::data::Field &ins);

} // namespace tirabon
