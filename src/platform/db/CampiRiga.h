#pragma once

#include <QString>
#include <QVariant>

namespace pn {

class GestRecDat;

// One row's fields by the names a routine asks for ("MovPnTes.Anno", "NumReg"), whatever holds
// the row: a recordset standing on it or a period read a page at a time. Amount columns give a
// Valuta and date columns a QDate, as a recordset gives them; a name the selection lacks raises 3265.
class CampiRiga
{
public:
    virtual ~CampiRiga() = default;
    // Null as Null.
    virtual QVariant LeggiCampoNull(const QString &campo) const = 0;
    // Null as an empty text (which the utility object converts to 0, "" or the empty date).
    QVariant LeggiCampo(const QString &campo) const;
};

// The current row of a recordset.
class CampiRecDat final : public CampiRiga
{
public:
    CampiRecDat(const GestRecDat &g, const QString &rec)
        : g_(g)
        , rec_(rec)
    { }
    QVariant LeggiCampoNull(const QString &campo) const override;

private:
    const GestRecDat &g_;
    QString rec_;
};

} // namespace pn
