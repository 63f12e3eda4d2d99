#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

namespace pn {

// A bag of named options of the lookup library, read and written through the indexed property
// `ovLeggiPar` (names without regard to case; a name never written reads as an empty value).
// `ogComlin` holds the options of the list component inside the lookup window.
class OggettoOpzioni
{
public:
    QVariant &ovLeggiPar(const QString &nome) { return valori_[nome.toLower()]; }
    QVariant ovLeggiPar(const QString &nome) const { return valori_.value(nome.toLower()); }

    // The background of a row the user may choose (0xBBGGRR).
    int32_t olColBackOk = 0xFFFFFF;

    OggettoOpzioni &ogComlin()
    {
        if (!comlin_)
            comlin_ = std::make_unique<OggettoOpzioni>();
        return *comlin_;
    }

private:
    QHash<QString, QVariant> valori_;
    std::unique_ptr<OggettoOpzioni> comlin_;
};

} // namespace pn
