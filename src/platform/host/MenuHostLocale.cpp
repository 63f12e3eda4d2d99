/*
 * Answers the menu operations from values held in memory. Each operation defined here goes through
 * Registro first, which either raises the error of an absent host or records the call, and only
 * then reads or changes the maps, lists and fields. The setters fill the same state without being
 * recorded. Parameter names are folded to lower case on every store and lookup, so any new access
 * must do the same. Comanda runs the other way, from the host into the program's handler.
 */
#include "platform/host/MenuHostLocale.h"

#include "platform/util/ErroreVb.h"

namespace pn {

// Stores without Registro and without suScriviParMenu, so a value set up here neither shows among
// the recorded calls nor sets off the host's reaction, unlike one written through ScriviParMenu.
void MenuHostLocale::ImpostaParametro(const QString &nome, const QVariant &valore)
{
    parametri_.insert(nome.toLower(), valore);
}

void MenuHostLocale::TogliParametro(const QString &nome)
{
    parametri_.remove(nome.toLower());
}

void MenuHostLocale::ImpostaPersonal(const QString &sezione, const QString &chiave, const QVariant &valore)
{
    ImpostaParametro(NomePersonal(sezione, chiave), valore);
}

void MenuHostLocale::ImpostaScambio(const QString &nome, const QVariant &valore)
{
    scambio_.insert(nome.toLower(), valore);
}

void MenuHostLocale::ImpostaProgrammaAttivo(const QString &gruppo, const QString &codice, int id)
{
    // Builds the key that StatoMenu looks up: group "Cont", code "Fatt" and id 7 are kept as
    // "menuprginesec|cont~fatt" with value 7.
    programmiAttivi_.insert((QStringLiteral("menuprginesec|") + gruppo + u'~' + codice).toLower(), id);
}

QList<MenuHostLocale::Chiamata> MenuHostLocale::ChiamateDi(const QString &op) const
{
    QList<Chiamata> r;
    for (const Chiamata &c : chiamate_)
        if (c.op.compare(op, Qt::CaseInsensitive) == 0)
            r.append(c);
    return r;
}

QVariant MenuHostLocale::ValoreScambio(const QString &nome) const
{
    return scambio_.value(nome.toLower());
}

QVariant MenuHostLocale::Parametro(const QString &nome) const
{
    return parametri_.value(nome.toLower());
}

void MenuHostLocale::PulisciRegistro()
{
    chiamate_.clear();
    msgBox_.clear();
}

QVariant MenuHostLocale::Comanda(
    const QString &comando, const QVariant &parametro, const QString &key, const QString &idMenu)
{
    return SollevaComando(idMenu, key, comando, parametro);
}

void MenuHostLocale::Registro(const QString &op, const QVariantList &argomenti)
{
    // Raised before anything is recorded or changed, so a call that fails here leaves the register
    // and the host's state untouched.
    if (guasto_)
        throw ErroreVb(errori::MenuAssente, QStringLiteral("Il menu principale non è in esecuzione"), op);
    QVariantList tenuti;
    for (const QVariant &a : argomenti)
        tenuti.append(PerRegistro(a));
    chiamate_.append({ op, tenuti });
    // Drops the oldest entries: with a limit of 3, the fourth call makes the size 4 and removes 4
    // - 3 = 1 from the front.
    if (limiteChiamate_ >= 0 && chiamate_.size() > limiteChiamate_)
        chiamate_.remove(0, chiamate_.size() - limiteChiamate_);
    // The hook gets the recorded, possibly shortened arguments, and runs before the calling
    // operation has done its own work: during Registra, Registrato() still gives the earlier
    // value.
    if (suChiamata)
        suChiamata(chiamate_.last());
}

// Shortens strings, going down into nested lists; other types pass through whole, whatever their
// size. With a limit of 5, "Fattura" becomes "Fattu...", so the kept text exceeds the limit by the
// three dots.
QVariant MenuHostLocale::PerRegistro(const QVariant &valore) const
{
    if (limiteCaratteri_ < 0)
        return valore;
    if (valore.typeId() == QMetaType::QVariantList) {
        QVariantList l;
        for (const QVariant &v : valore.toList())
            l.append(PerRegistro(v));
        return l;
    }
    if (valore.typeId() == QMetaType::QString && valore.toString().size() > limiteCaratteri_)
        return QString(valore.toString().left(limiteCaratteri_) + QStringLiteral("..."));
    return valore;
}

void MenuHostLocale::Registra(const QString &paramM, const QString &paramP, const QString &keySec)
{
    Registro(QStringLiteral("Registra"), { paramM, paramP, keySec });
    registrato_ = true;
}

void MenuHostLocale::Sgancia()
{
    Registro(QStringLiteral("Sgancia"), {});
    registrato_ = false;
}

QVariant MenuHostLocale::InviaComando(
    const QString &comando, const QString &destinatario, const QVariant &parametro)
{
    Registro(QStringLiteral("InviaComando"), { comando, destinatario, parametro });
    if (comando.compare(QLatin1String("MsgBox"), Qt::CaseInsensitive) == 0) {
        // The register keeps the shortened text, while suMsgBox is given the whole one.
        msgBox_.append(PerRegistro(parametro.toString()).toString());
        if (limiteChiamate_ >= 0 && msgBox_.size() > limiteChiamate_)
            msgBox_.remove(0, msgBox_.size() - limiteChiamate_);
        if (suMsgBox)
            suMsgBox(parametro.toString());
        return QString();
    }
    if (comando.compare(QLatin1String("PrepProcCorr"), Qt::CaseInsensitive) == 0)
        return rispostaPrepProc_;
    if (comando.compare(QLatin1String("AddSeg"), Qt::CaseInsensitive) == 0)
        return true;
    // "TastiCtrl" and anything else: the host takes no action and says so with 0.
    return 0;
}

void MenuHostLocale::LanciaComando(const QString &destinatario, const QString &comando)
{
    Registro(QStringLiteral("LanciaComando"), { destinatario, comando });
}

void MenuHostLocale::LanciaComandoA(
    const QVariant &idProgramma, const QString &comando, const QVariant &parametro)
{
    Registro(QStringLiteral("LanciaComandoA"), { idProgramma, comando, parametro });
}

QVariant MenuHostLocale::StatoMenu(const QString &chiave, int16_t tipo)
{
    Registro(QStringLiteral("StatoMenu"), { chiave, tipo });
    return programmiAttivi_.contains(chiave.toLower());
}

QVariant MenuHostLocale::AttivaProgramma(const QString &gruppo)
{
    Registro(QStringLiteral("AttivaProgramma"), { gruppo });
    // The closing '~' keeps group "Cont" from matching "Contab". The map is ordered by key, so
    // among several programs of one group the lowest lower-case code wins.
    const QString prefisso = (QStringLiteral("menuprginesec|") + gruppo + u'~').toLower();
    for (auto it = programmiAttivi_.cbegin(); it != programmiAttivi_.cend(); ++it)
        if (it.key().startsWith(prefisso))
            return it.value();
    return 0;
}

void MenuHostLocale::CedeControllo(const QString &destinatario)
{
    Registro(QStringLiteral("CedeControllo"), { destinatario });
}

void MenuHostLocale::RestituisciAlChiamante(
    const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
{
    Registro(QStringLiteral("RestituisciAlChiamante"), { keyLancia, keySecLancia, paramLancia });
}

QVariant MenuHostLocale::Attiva(const QString &key)
{
    Registro(QStringLiteral("Attiva"), { key });
    // Keys are matched with their case here. An unknown key leaves the current launch information
    // in place for DatiLancio.
    if (lanciPerChiave_.contains(key)) {
        lancio_ = lanciPerChiave_.value(key);
        return true;
    }
    return false;
}

void MenuHostLocale::RegistraFinestra(
    const QString &descrizione, const QString &nomeFinestra, const QString &key)
{
    Registro(QStringLiteral("RegistraFinestra"), { descrizione, nomeFinestra, key });
    // A window registered again under its key is replaced where it stands in the list; an empty
    // key never matches, so each such window is added.
    for (Finestra &f : finestre_)
        if (f.key == key && !key.isEmpty()) {
            f = { descrizione, nomeFinestra, key };
            return;
        }
    finestre_.append({ descrizione, nomeFinestra, key });
}

void MenuHostLocale::ChiudeFinestra(const QString &key)
{
    Registro(QStringLiteral("ChiudeFinestra"), { key });
    // An empty key removes all the windows registered without one.
    finestre_.removeIf([&](const Finestra &f) { return f.key == key; });
}

QDate MenuHostLocale::DataLavoro()
{
    Registro(QStringLiteral("DataLavoro"), {});
    return dataLavoro_;
}

QString MenuHostLocale::FileIniPrincipale()
{
    Registro(QStringLiteral("FileIniPrincipale"), {});
    return fileIni_;
}

InfoLancio MenuHostLocale::DatiLancio()
{
    Registro(QStringLiteral("DatiLancio"), {});
    return lancio_;
}

QString MenuHostLocale::NomeTerminale()
{
    Registro(QStringLiteral("NomeTerminale"), {});
    return terminale_;
}

QString MenuHostLocale::UtenteMenu()
{
    Registro(QStringLiteral("UtenteMenu"), {});
    return utente_;
}

QVariant MenuHostLocale::LeggiParMenu(const QString &nome, const QVariant &predefinito)
{
    Registro(QStringLiteral("LeggiParMenu"), { nome, predefinito });
    const QString chiave = nome.toLower();
    // Tests presence, not content: a stored null or empty value is returned as it is and hides the
    // default.
    if (parametri_.contains(chiave))
        return parametri_.value(chiave);
    // A personal setting that nobody ever set answers the mark of "not set", whatever the default.
    if (chiave.startsWith(QLatin1String("personal.")))
        return PersonalNonImpostato;
    return predefinito;
}

void MenuHostLocale::ScriviParMenu(const QString &nome, const QString &vuoto, const QVariant &valore)
{
    // The mail passwords never reach the register of calls (nor the host's log file).
    const bool segreto = nome.startsWith(QLatin1String("EmailPwd"), Qt::CaseInsensitive);
    Registro(
        QStringLiteral("ScriviParMenu"), { nome, vuoto, segreto ? QVariant(QStringLiteral("***")) : valore });
    // The store and the hook get the real value even when the register holds only asterisks.
    parametri_.insert(nome.toLower(), valore);
    if (suScriviParMenu)
        suScriviParMenu(nome, valore);
}

QVariant MenuHostLocale::LeggiParScambio(const QString &nome, int16_t tipo, bool flag)
{
    Registro(QStringLiteral("LeggiParScambio"), { nome, tipo, flag });
    // A missing name answers an empty string, while ValoreScambio answers an invalid QVariant;
    // `tipo` and `flag` are recorded but do not affect the result.
    return scambio_.value(nome.toLower(), QString());
}

void MenuHostLocale::ScriviParScambio(const QString &nome, int16_t tipo, bool flag, const QVariant &valore)
{
    Registro(QStringLiteral("ScriviParScambio"), { nome, tipo, flag, valore });
    scambio_.insert(nome.toLower(), valore);
}

} // namespace pn
