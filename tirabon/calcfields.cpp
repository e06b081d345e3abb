#include "calcfields.h"

#include "platform/data/dataset.h"
#include "platform/data/field.h"

#include <iterator>

using platform::data::DataSet;
using platform::data::Field;

namespace tirabon {

ResultValues calculateResult(const ResultInputs &in)
{
    const double m = in.m.value;
    const double gluc = in.gluc.value;
    const double Na = in.Na.value;

    // Each step a double, left to right as written.
    ResultValues r;
    r.in1 = (gluc - 5.5) * (m * 0.003) / 0.055;
    r.in2 = (gluc - 5.5) * (m * 0.003) / 0.055 / 3;
    r.inf = m * (Na + gluc / 18 * 0.5 - 142) * 0.6 / 142;
    r.inf1 = m * (Na + gluc / 18 * 0.5 - 142) * 0.2 / 142;
    r.kal = m * (4.5 - in.K.value) * 0.4;
    r.abe1 = -(m * in.ABE.value * 0.6);
    r.vm = m * 0.25;
    r.vm1 = m * 0.1;
    r.sp1 = m;
    r.sp2 = m / 3;
    r.osm = in.Moch.value + (gluc + Na * 1.86) + 9;

    // A result whose inputs are not all there, or that comes out negative,
    // is 0 (blank under a format of optional digits), never a guess; the
    // osmolality alone keeps a negative value.
    if (in.KStoredZero || in.K.empty || r.kal < 0)
        r.kal = 0;
    if (r.abe1 < 0 || in.ABE.empty)
        r.abe1 = 0;
    const bool deficitInputsMissing = in.gluc.empty || in.Na.empty || in.m.empty;
    if (r.inf1 < 0 || deficitInputsMissing)
        r.inf1 = 0;
    if (r.inf < 0 || deficitInputsMissing)
        r.inf = 0;
    if (r.in1 < 0 || in.m.empty)
        r.in1 = 0;
    if (r.in2 < 0 || in.m.empty)
        r.in2 = 0;
    if (in.Na.empty || in.Moch.empty || in.gluc.empty)
        r.osm = 0;
    return r;
}

double calculateReadingDose(double gluc)
{
    const double ins = (gluc - 8) / 0.3;
    return ins < 0 ? 0 : ins;
}

namespace {

struct CalcField {
    const char *name;
    const char *format;
};

// In the order they are computed.
constexpr CalcField kResultFields[] = {
    {"in1", "##,#"}, {"in2", "##,#"}, {"inf", ""},    {"inf1", ""},  {"kal", ""},    {"abe1", ""},
    {"vm", "###"},   {"vm1", "###"},  {"sp1", "####"}, {"sp2", "####"}, {"osm", "####"},
};

Field *addCalcField(DataSet &ds, const CalcField &c)
{
    Field *f = ds.addCalcField(QString::fromLatin1(c.name));
    f->setDisplayFormat(QString::fromLatin1(c.format));
    return f;
}

// Read as the row's box would show it: empty when there is no value or
// when its display text is empty (a 0 under a format of optional digits).
Input input(const Field &f)
{
    const QVariant v = f.value();
    return {v.isNull() ? 0.0 : v.toDouble(), f.textOf(v).isEmpty()};
}

} // namespace

ResultFields addResultFields(DataSet &results)
{
    Field *f[std::size(kResultFields)];
    for (std::size_t i = 0; i < std::size(kResultFields); ++i)
        f[i] = addCalcField(results, kResultFields[i]);
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]};
}

Field *addReadingFields(DataSet &readings)
{
    return addCalcField(readings, {"ins", "###,#"});
}

void calculateResultRow(const ResultSources &in, const ResultFields &out)
{
    ResultInputs ri{input(*in.m), input(*in.gluc), input(*in.Na), input(*in.K), input(*in.Moch), input(*in.ABE)};
    const QVariant storedK = in.K->value();
    ri.KStoredZero = !storedK.isNull() && storedK.toDouble() == 0;

    const ResultValues r = calculateResult(ri);
    out.in1->setValue(r.in1);
    out.in2->setValue(r.in2);
    out.inf->setValue(r.inf);
    out.inf1->setValue(r.inf1);
    out.kal->setValue(r.kal);
    out.abe1->setValue(r.abe1);
    out.vm->setValue(r.vm);
    out.vm1->setValue(r.vm1);
    out.sp1->setValue(r.sp1);
    out.sp2->setValue(r.sp2);
    out.osm->setValue(r.osm);
}

void calculateReadingRow(const Field &gluc, Field &ins)
{
    ins.setValue(calculateReadingDose(gluc.asFloat()));
}

} // namespace tirabon
