#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace pn {

struct Contesto;

// The values the program reads from and writes to its host, through the program's context.

// A personal setting of the operator ("Personal." + section + ".§" + key at the host). When it
// was never set (the host answers the sentinel "§ç~$!^") the second section and key are asked
// instead, when both are given. `risposta` receives the raw answer; the result is the default
// when the answer is still the sentinel and a default is given, else the answer itself.
QString LeggiPersonal(const QString &sezione, const QString &chiave,
    const std::optional<QString> &predefinito = std::nullopt, QString *risposta = nullptr,
    const std::optional<QString> &sezione2 = std::nullopt,
    const std::optional<QString> &chiave2 = std::nullopt);
// The same through the host of a given context.
QString LeggiPersonal(const Contesto &ctx, const QString &sezione, const QString &chiave,
    const std::optional<QString> &predefinito = std::nullopt, QString *risposta = nullptr,
    const std::optional<QString> &sezione2 = std::nullopt,
    const std::optional<QString> &chiave2 = std::nullopt);

// A named value of the host's parameters, empty when it has none.
QString LeggiParametro(const QString &nome);
void ScriviParametro(const QString &nome, const QVariant &valore);

// Whether this workstation's windows open maximised: the personal list "Massimizzato" names it
// (names separated by commas, compared whole, trimmed, without regard to case) or is "Tutti".
bool FinestreMassimizzate(const QString &lista, const QString &terminale);

} // namespace pn
