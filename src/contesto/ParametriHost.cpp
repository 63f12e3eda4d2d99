/*
 * Passes named parameters to and from the host of the global context, or of the context given by
 * the caller. Personal settings use the same read under a name built from section and key. The
 * maximised-window test asks the host nothing and only matches the list it is handed.
 */
#include "contesto/ParametriHost.h"

#include "contesto/Contesto.h"
#include "platform/host/MenuClient.h"

namespace pn {

QString LeggiParametro(const QString &nome)
{
    return gContesto().Host().LeggiParMenu(nome, QString()).toString();
}

void ScriviParametro(const QString &nome, const QVariant &valore)
{
    gContesto().Host().ScriviParMenu(nome, QString(), valore);
}

QString LeggiPersonal(const QString &sezione, const QString &chiave,
    const std::optional<QString> &predefinito, QString *risposta, const std::optional<QString> &sezione2,
    const std::optional<QString> &chiave2)
{
    return LeggiPersonal(gContesto(), sezione, chiave, predefinito, risposta, sezione2, chiave2);
}

QString LeggiPersonal(const Contesto &ctx, const QString &sezione, const QString &chiave,
    const std::optional<QString> &predefinito, QString *risposta, const std::optional<QString> &sezione2,
    const std::optional<QString> &chiave2)
{
    const auto nonImpostato
        = [](const QString &v) { return v.compare(PersonalNonImpostato, Qt::CaseInsensitive) == 0; };
    QString valore = ctx.Host().LeggiParMenu(NomePersonal(sezione, chiave), QString()).toString();
    // Only the sentinel counts as unset: an empty answer is a value, so it stops both this second
    // look-up and the default below.
    if (nonImpostato(valore) && sezione2 && chiave2)
        valore = ctx.Host().LeggiParMenu(NomePersonal(*sezione2, *chiave2), QString()).toString();
    // Handed over before the default applies, so the caller can still tell an unset value from a
    // set one.
    if (risposta)
        *risposta = valore;
    if (nonImpostato(valore) && predefinito)
        return *predefinito;
    return valore;
}

bool FinestreMassimizzate(const QString &lista, const QString &terminale)
{
    // Whole names only: "PC1" must not match "XPC1" as a search inside the text would.
    const QString nome = terminale.trimmed();
    for (const QString &voce : lista.split(u',')) {
        const QString v = voce.trimmed();
        if (v.isEmpty())
            continue;
        // Counts as one entry among others too: "PC1, Tutti" is true for every workstation, even
        // with a blank name.
        if (v.compare(QLatin1String("tutti"), Qt::CaseInsensitive) == 0)
            return true;
        if (!nome.isEmpty() && v.compare(nome, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace pn
