#pragma once

#include <QString>
#include <QVariant>

namespace pn {

class MenuHostLocale;

// The host's side of the requests "ScriviIniComuni" and "LeggiIniComuni" of the PDF and e-mail
// settings. A save request ("+") writes the marked settings that the host's store holds into
// the ini section of this terminal ("p") or into the one common to all terminals ("g"); a
// delete request ("-") removes them from it. "LeggiIniComuni" reads every one of these settings
// again: this terminal's value, else the common one; a setting in neither leaves the store.
// For the settings kept per configuration the keys follow the store's `EmailTipoNum`: with
// numbered configurations the marks of configuration k save the keys ending in k, in single
// mode configuration 1 saves the keys without ending.
class IniParametriComuni
{
public:
    struct Luogo
    {
        QString file;
        QString sezione;
    };

    IniParametriComuni(Luogo terminale, Luogo comune);

    // The host answers the two requests from now on, after storing them as any other value.
    void Collega(MenuHostLocale &host) const;
    // True when `nome` was one of the two requests, now carried out.
    bool Esegui(MenuHostLocale &host, const QString &nome, const QVariant &valore) const;
    void Rileggi(MenuHostLocale &host) const;

private:
    void salvaOCancella(MenuHostLocale &host, const QString &richiesta) const;

    Luogo terminale_;
    Luogo comune_;
};

} // namespace pn
