/*
 * Turns the codes typed in a window's fields into descriptions through the shared lookup library,
 * and opens that library's list when a code is not found. Decodes that may offer a list meet in
 * DecodificaConAiuto, which decodes, opens the list through ApriHelp and decodes again after a
 * choice. ApriHelp also remembers on the field which account was chosen, and TrattinoDigitato
 * reads that memory to tell a shown dash from a typed one. The library's options are shared state,
 * so "RetZeroRec" and the background colour are put back when the list ends. The save's checks,
 * RifiutoCodice and RequisitoCodice, work on bare values and open no list.
 */
#include "common/Decodifica.h"

#include "common/NascondiFormHelp.h"
#include "common/frmMsgCom.h"
#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "kit/lookup/ControlliAiuto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "platform/host/MenuClient.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/LettureConto.h"

#include <QApplication>
#include <QLineEdit>

namespace pn {

namespace {

// Calls into the library start here, so a missing library is reported as an ErroreVb instead of a
// null pointer being followed.
LibreriaAiuti &Libreria()
{
    if (!ggAziAiuti)
        throw ErroreVb(
            91, QStringLiteral("Libreria di decodifica non disponibile"), QStringLiteral("Decodifica"));
    return *ggAziAiuti;
}

// Accounts get their own treatment in many places below, and the name is matched without regard to
// case: "conto" and "CONTO" count too.
bool TabellaConto(const QString &tabella)
{
    return tabella.compare(QLatin1String("Conto"), Qt::CaseInsensitive) == 0;
}

// The plain code that the field's lookup list last chose, kept on the field itself.
const char *const CodiceDaLista = "pnCodiceDaLista";

// Stores the plain code rather than the shown text, so that TrattinoDigitato can format it afresh
// and compare. The memory stays on the field until the next choice, even if the operator then
// types something else.
void RicordaScelta(QLineEdit *ctlCodice)
{
    if (ctlCodice)
        ctlCodice->setProperty(
            CodiceDaLista, ggUtil().CodiceDaCampo(ctlCodice->text().trimmed(), QStringLiteral("Conto")));
}

// A personal setting of the operator, kept by the host; the default when it was never set.
QString Personale(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    // Without the host there is nowhere to read from, so the setting takes the caller's default.
    if (!ggMenuClient)
        return predefinito;
    return LeggiPersonal(sezione, chiave, predefinito);
}

// Lets the window events waiting in the queue run, never from inside itself.
void LasciaEventi()
{
    // processEvents can run a handler that decodes another field and comes back here; the flag
    // makes that inner call return at once instead of nesting the event processing.
    static bool inCorso = false;
    if (inCorso)
        return;
    inCorso = true;
    QCoreApplication::processEvents();
    inCorso = false;
}

// Puts the library's "RetZeroRec" back however the list ends.
class RipristinaRetZeroRec
{
public:
    // The value to restore is handed in, because DecodificaConAiuto reads it before its first
    // decode. The library is held by reference and must outlive this object.
    RipristinaRetZeroRec(LibreriaAiuti &lib, int16_t valore)
        : lib_(lib)
        , valore_(valore)
    { }
    // Runs also when ApriHelp throws, so the option does not stay at 1 for later decodes.
    ~RipristinaRetZeroRec() { lib_.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetZeroRec")) = valore_; }

private:
    LibreriaAiuti &lib_;
    int16_t valore_;
};

// The key that opens the list for a code not found: the operator's key of the table, else the
// caller's, else the one "DecodHelpAbil" names.
int16_t TastoAiuto(const QString &tabella, int16_t piTasto)
{
    const Contesto &c = gContesto();
    int16_t tasto = piTasto;
    if (c.mbDecodHelpPersKey) {
        // The setting holds the number of a function key: 2 gives 2 + 111 = 113, which is F2, and
        // 12 gives 123, which is F12. Zero, the default, leaves the caller's key in place.
        const int16_t n = ggUtil().CIntero(
            Personale(QStringLiteral("Tutti"), QStringLiteral("Hlp") + tabella, QStringLiteral("0")));
        if (n > 0)
            tasto = static_cast<int16_t>(n + 111);
    }
    // -1 means that neither the operator nor the caller named a key; any other value, negative
    // modes included, is final.
    if (tasto != -1)
        return tasto;
    const QString abil = c.msDecodHelpAbil.trimmed();
    if (abil.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        return 113;
    if (abil.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return 114;
    // A positive number n becomes the negative mode -(n + 1): "1" gives -2 and "3" gives -4, so -1
    // stays free for the case where nothing is named.
    bool ok = false;
    const int n = abil.toInt(&ok);
    if (ok && n > 0)
        return static_cast<int16_t>(-(n + 1));
    // Still a negative value, so ApriHelp accepts it and passes it on to the library.
    return -1;
}

} // namespace

int16_t Decodifica(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    QVariant &pvValori, const QString &psFiltro, bool pbNoAiuto, bool pbSenzaEventi)
{
    const QString testo = ctlCodice ? ctlCodice->text() : QString();
    // These cases go straight to the library and cannot reach the list. The library takes
    // psOpzione before piOpzione, the reverse of this function's own order.
    if (ggUtil().Vuoto(testo) || pbNoAiuto || pbDecodSemplice)
        return Libreria().DecodCodice(psTabella, ctlCodice, ctlDescr, pvSelettore, pbDecodSemplice, psOpzione,
            piOpzione, pvValori, psFiltro);
    // Only an account has a plain form to show in the field while the list is open; for other
    // tables the empty string leaves the field's text alone.
    const QString puro
        = TabellaConto(psTabella) ? ggUtil().CodiceDaCampo(testo, QStringLiteral("Conto")) : QString();
    bool aperto = false;
    // The -1 leaves the choice of the key to TastoAiuto, and `aperto` is dropped because callers
    // of this function get just the decode result.
    return DecodificaConAiuto(psTabella, ctlCodice, ctlDescr, pvSelettore, pbDecodSemplice, piOpzione,
        psOpzione, pvValori, psFiltro, QString(), 0, QVariant(), -1, true, puro, aperto, false, nullptr,
        pbSenzaEventi);
}

int16_t Decodifica(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    const QString &psFiltro, bool pbNoAiuto, bool pbSenzaEventi)
{
    // Callers of this overload name no columns, so whatever values come back are dropped with this
    // local.
    QVariant valori = QString();
    return Decodifica(psTabella, ctlCodice, ctlDescr, pvSelettore, pbDecodSemplice, piOpzione, psOpzione,
        valori, psFiltro, pbNoAiuto, pbSenzaEventi);
}

int16_t DecodificaConAiuto(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    QVariant &pvValori, const QString &psFiltro, const QString &psCampiAgg, int16_t piOpzLista,
    const QVariant &, int16_t piTasto, bool pbAiuto, const QString &psCodicePuro, bool &pbAiutoAperto, bool,
    QObject *, bool pbSenzaEventi)
{
    LibreriaAiuti &lib = Libreria();
    const Utilita &u = ggUtil();
    pbAiutoAperto = false;
    // Read before the first decode, so that the value put back later is the one in force when the
    // call began.
    const int16_t retZeroRec = u.CIntero(lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetZeroRec")));

    // Each decode works on a fresh copy of pvValori, because the library replaces the column names
    // with their values. Without the copy, the second decode, made after a choice, would receive
    // values in place of names.
    QVariant copia;
    auto decodifica = [&] {
        copia = pvValori;
        return static_cast<int16_t>(lib.DecodCodice(psTabella, ctlCodice, ctlDescr, pvSelettore,
            pbDecodSemplice, psOpzione, piOpzione, copia, psFiltro));
    };
    int16_t risposta = decodifica();
    const Contesto &c = gContesto();
    // No list opens when the code exists, the field is blank, "DecodHelpAbil" is "N", the caller
    // asked for no list or a message window is in use. The result and values of the first decode
    // then stand.
    if (risposta == -1 || u.Vuoto(ctlCodice ? ctlCodice->text() : QString())
        || c.msDecodHelpAbil.trimmed().compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 || !pbAiuto
        || frmMsgCom::InUso()) {
        pvValori = copia;
        return risposta;
    }

    // Waiting events run before the field's text is swapped below, so their handlers see the field
    // as the first decode left it.
    if (!pbSenzaEventi)
        LasciaEventi();
    const QString filtroLista = psFiltro;
    const int16_t tasto = TastoAiuto(psTabella, piTasto);

    QString testoSalvato;
    // While the list is open the field shows the plain code, so the shown text is kept aside to be
    // put back if nothing is chosen.
    const bool sostituito = !psCodicePuro.isEmpty() && ctlCodice;
    if (sostituito) {
        testoSalvato = ctlCodice->text();
        ctlCodice->setText(psCodicePuro);
    }

    // Set before the list opens, so it stays true even when the operator chooses nothing.
    pbAiutoAperto = true;
    int16_t scelto = 0;
    {
        // The inner block ends this guard's life before the second decode, which therefore runs
        // with the option's earlier value.
        RipristinaRetZeroRec ripristina(lib, retZeroRec);
        lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetZeroRec")) = 1;
        const QVariant esito = ApriHelp(
            psTabella, ctlCodice, ctlDescr, tasto, pvSelettore, scelto, psCampiAgg, piOpzLista, filtroLista);
        // An answer of 1 with the description still reading as not existing gets one more try on
        // the other key: 113 gives way to 114, and anything else, such as 114 or -1, to 113.
        // ApriHelp can answer an empty value, hence the isValid test.
        if (esito.isValid() && esito.toInt() == 1 && TestoDescrizione(ctlDescr) == DescrInesistente)
            ApriHelp(psTabella, ctlCodice, ctlDescr, static_cast<int16_t>(tasto == 113 ? 114 : 113),
                pvSelettore, scelto, psCampiAgg, piOpzLista, filtroLista);
    }

    // ApriHelp leaves `scelto` at 0 for a key it refuses, so a refused key ends here just like a
    // list closed without a choice. The values returned are those of the first decode.
    if (scelto == 0) {
        if (sostituito)
            ctlCodice->setText(testoSalvato);
        pvValori = copia;
        return 0;
    }
    // A chosen account goes back to the group-master-account form before it is remembered and
    // decoded; codes of other tables are decoded as they stand in the field.
    if (TabellaConto(psTabella) && sostituito) {
        ctlCodice->setText(u.FormattaCodice(ctlCodice->text(), QStringLiteral("conto")));
        RicordaScelta(ctlCodice);
    }
    risposta = decodifica();
    pvValori = copia;
    return risposta;
}

namespace {

// Reformats the field first and sends the text as typed along as psCodicePuro, to be shown again
// while the list is open. If nothing is chosen, the field ends with the formatted text, not the
// typed one.
int16_t DecodificaConto(QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piSelettore, bool pbDecodSemplice,
    int16_t piOpzione, QVariant &pvValori, bool pbAiuto)
{
    const QString comeDigitato = ctlCodice ? ctlCodice->text() : QString();
    if (ctlCodice)
        ctlCodice->setText(ggUtil().FormattaCodice(comeDigitato, QStringLiteral("conto")));
    bool aperto = false;
    return DecodificaConAiuto(QStringLiteral("Conto"), ctlCodice, ctlDescr, piSelettore, pbDecodSemplice,
        piOpzione, QString(), pvValori, QString(), QString(), 0, QVariant(), -1, pbAiuto, comeDigitato,
        aperto, false, nullptr, false);
}

} // namespace

bool TrattinoDigitato(const QLineEdit *ctlCodice)
{
    if (!ctlCodice)
        return false;
    const QString testo = ctlCodice->text().trimmed();
    if (!testo.contains(u'-'))
        return false;
    // After "04-03-001" is chosen, the stored plain code formats back to the same text and the
    // answer is false; editing the field to "04-03-002" breaks the match and gives true. A field
    // that never had a choice has no such property, so a dash in it counts as typed.
    const QString scelto = ctlCodice->property(CodiceDaLista).toString();
    return scelto.isEmpty() || testo != ggUtil().FormattaCodice(scelto, QStringLiteral("Conto"));
}

bool ContoInvariato(const QString &testo, const QString &precedente)
{
    const Utilita &u = ggUtil();
    const QString conto = QStringLiteral("Conto");
    if (testo.compare(precedente, Qt::CaseInsensitive) == 0)
        return true;
    // With no dash in the new text, both sides are reduced to plain codes, so "0403001" matches an
    // earlier "04-03-001".
    if (!testo.contains(u'-'))
        return u.CodiceDaCampo(testo, conto).compare(u.CodiceDaCampo(precedente, conto), Qt::CaseInsensitive)
            == 0;
    // With a dash, the new text must be the formatted form of an earlier text that had none, as
    // when "0403001" has become "04-03-001". Two different texts that both hold a dash count as a
    // change.
    return !precedente.contains(u'-')
        && testo.compare(u.FormattaCodice(precedente, conto), Qt::CaseInsensitive) == 0;
}

namespace {

// A code as the save's check looks it up.
QString codiceDaControllare(const QString &psTabella, const QString &psCodice)
{
    // Codes of other tables are only trimmed. RifiutoCodice and RequisitoCodice both start from
    // this result, so they look up the same text.
    QString codice = psCodice.trimmed();
    if (TabellaConto(psTabella)) {
        // All three parts, as the line stores them: a short code is never taken for a master alone.
        QString gruppo, mastro, conto;
        DividiConto(ggUtil().CodiceDaCampo(codice, QStringLiteral("Conto")), gruppo, mastro, conto);
        codice = gruppo + u'-' + mastro + u'-' + conto;
    }
    return codice;
}

QString codiceInesistente(const QString &psCodice, const QString &psNomeCampo)
{
    // The message quotes the code as given, not the three-part form that is looked up. Passing
    // both values in one arg call fills them in a single pass, so a "%1" inside a field name or
    // code is not expanded.
    return QStringLiteral("Codice inesistente nel campo %1: %2").arg(psNomeCampo, psCodice.trimmed());
}

} // namespace

QString RifiutoCodice(const QString &psTabella, const QString &psCodice, const QString &psNomeCampo,
    const QVariant &pvSelettore)
{
    if (ggUtil().Vuoto(psCodice))
        return {};
    // Both locals exist just to receive what the decode writes. The answer rests on the result
    // alone: 0 is a refusal, and anything else counts as found.
    QVariant descrizione;
    QVariant valori = QString();
    if (DecodificaSegno(psTabella, codiceDaControllare(psTabella, psCodice), descrizione, pvSelettore, true,
            0, QString(), QVariant(), valori, QString())
        != 0)
        return {};
    return codiceInesistente(psCodice, psNomeCampo);
}

std::optional<RequisitoScrittura> RequisitoCodice(
    const QString &psTabella, const QString &psCodice, const QString &psNomeCampo)
{
    if (ggUtil().Vuoto(psCodice))
        return std::nullopt;
    // The code to look up and the wording of the refusal come from the same helpers as in
    // RifiutoCodice, which keeps the two checks in step.
    return Libreria().RequisitoCodice(
        psTabella, codiceDaControllare(psTabella, psCodice), codiceInesistente(psCodice, psNomeCampo));
}

void DecodConto(QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piSelettore, bool pbDecodSemplice,
    int16_t piOpzione, QVariant &pvValori, bool pbAiuto, const QVariant &)
{
    // This test must come before DecodificaConto, which itself writes the dashed form into the
    // field; made afterwards, it could take those dashes for typed ones. On this way out pvValori
    // is left as the caller passed it.
    if (TrattinoDigitato(ctlCodice)) {
        // The operator typed the separator: the code is wrong as typed and is not decoded.
        if (!pbDecodSemplice)
            ImpostaSfondo(ctlCodice, gContesto().glColoreErrore);
        ImpostaDescrizione(ctlDescr, QString());
        return;
    }
    DecodificaConto(ctlCodice, ctlDescr, piSelettore, pbDecodSemplice, piOpzione, pvValori, pbAiuto);
}

void DecodConto(QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piSelettore, bool pbDecodSemplice,
    int16_t piOpzione, bool pbAiuto, const QVariant &x)
{
    QVariant valori = QString();
    DecodConto(ctlCodice, ctlDescr, piSelettore, pbDecodSemplice, piOpzione, valori, pbAiuto, x);
}

// The simple flag and the selector come in the opposite order to DecodConto. Since bool and
// integers convert to each other, swapped arguments would still compile.
int16_t DecodContoLista(QLineEdit *ctlCodice, QWidget *ctlDescr, bool pbDecodSemplice, int16_t piSelettore,
    QVariant &pvValori, bool pbAiuto, const QVariant &)
{
    return DecodificaConto(ctlCodice, ctlDescr, piSelettore, pbDecodSemplice, 0, pvValori, pbAiuto);
}

QVariant ApriHelp(const QString &psTabella, QLineEdit *ctlCodice, QWidget *ctlDescr, int16_t piKeyCode,
    const QVariant &pvSelettore, int16_t &piScelto, const QString &psCampiAgg, int16_t piOpzLista,
    const QString &psFiltro)
{
    // Keys 113 to 123 are F2 to F12, so F1, which is 112, is refused. piScelto is not touched
    // then, and the caller must have set it to 0 beforehand to read it as "nothing chosen".
    if (!(piKeyCode < 0 || (piKeyCode >= 113 && piKeyCode <= 123)))
        return {};
    LibreriaAiuti &lib = Libreria();
    const Contesto &c = gContesto();
    const QString sezioneHelp = QStringLiteral("Help");
    const QString sezioneTutti = QStringLiteral("Tutti");

    // The operator's settings of the list; a failing read leaves the value as it was.
    QString campi = psCampiAgg;
    // The list borrows the program's focus colour; the library's own is kept here to be put back
    // whether ApriLista returns or throws.
    const int32_t coloreOk = lib.ParametriAiuto().olColBackOk;
    // Swallows ErroreVb alone; any other exception still leaves ApriHelp.
    auto ignora = [](auto &&passo) {
        try {
            passo();
        } catch (const ErroreVb &) { }
    };
    QString chiaveCampi = psTabella + QStringLiteral("Campi");
    QString elenco;
    if (TabellaConto(psTabella)) {
        ignora([&] {
            QVariant tipo;
            DecodTipoConto(
                pvSelettore.toString(), ctlCodice ? ctlCodice->text() : QString(), piKeyCode, tipo);
            // Accounts can have columns for each kind: a kind of "2" reads the setting
            // "ContoCampi2", while "0" keeps the general "ContoCampi".
            if (tipo.toString() != QLatin1String("0"))
                chiaveCampi += tipo.toString();
        });
        for (const QString &ric : { QStringLiteral("CFHelpRic11"), QStringLiteral("CFHelpRic12") })
            ignora([&] { lib.ParametriAiuto().ovLeggiPar(ric) = Personale(sezioneTutti, ric, QString()); });
    }
    ignora([&] { elenco = Personale(sezioneHelp, chiaveCampi, QString()); });
    // When this kind of account has no columns of its own, the general account setting is used.
    if (TabellaConto(psTabella) && elenco.isEmpty())
        ignora([&] { elenco = Personale(sezioneHelp, psTabella + QStringLiteral("Campi"), QString()); });
    // A setting that begins with ",No," adds no columns; those passed by the caller stay.
    if (elenco.left(4).compare(QLatin1String(",No,"), Qt::CaseInsensitive) == 0)
        elenco.clear();
    // Joins the two parts with a single comma: "A" and "B" give "A,B", and a comma already at the
    // joint, as in ",B", is not doubled.
    if (!campi.isEmpty() && !elenco.isEmpty() && !campi.endsWith(u',') && !elenco.startsWith(u','))
        campi += u',';
    campi += elenco;
    // Only an exact "S" turns the option on; a setting that is absent or different writes false.
    ignora([&] {
        lib.OpzioniAiuto().ogComlin().ovLeggiPar(QStringLiteral("ForzaPassThrough"))
            = Personale(sezioneHelp, psTabella + QStringLiteral("SQLPass"), QString()) == QLatin1String("S");
    });
    lib.ParametriAiuto().olColBackOk = c.glColBackGotFocus;
    for (const char *m : { "MargSopra", "MargSotto", "MargSin", "MargDestra" })
        lib.OpzioniAiuto().ogComlin().ovLeggiPar(QString::fromLatin1(m)) = 0;
    // Runs before the list and on both ways out of it, so "MostraImg" is off afterwards whether
    // ApriLista returns or throws.
    auto spegniImmagini = [&] {
        lib.LeggiPersAiuto(QStringLiteral("MostraImg"), 12, false);
        lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("MostraImg")) = false;
    };
    spegniImmagini();

    NascondiFormHelp();
    QVariant risposta;
    try {
        risposta = lib.ApriLista(psTabella, ctlCodice, ctlDescr, piKeyCode, QApplication::activeWindow(),
            pvSelettore, piScelto, piOpzLista, campi, psFiltro);
        // Remembering the choice here also covers lists opened directly on a function key, without
        // DecodificaConAiuto.
        if (piScelto != 0 && TabellaConto(psTabella))
            RicordaScelta(ctlCodice);
    } catch (...) {
        lib.ParametriAiuto().olColBackOk = coloreOk;
        spegniImmagini();
        throw;
    }
    lib.ParametriAiuto().olColBackOk = coloreOk;
    spegniImmagini();
    return risposta;
}

// Needs no field and opens no list, which is what lets RifiutoCodice check a code whatever its
// window shows.
int16_t DecodificaSegno(const QString &psTabella, const QVariant &pvCodice, QVariant &pvDescr,
    const QVariant &pvSelettore, bool pbDecodSemplice, int16_t piOpzione, const QString &psOpzione,
    const QVariant &pvRiservato, QVariant &pvValori, const QString &psFiltro)
{
    return Libreria().DecodCodiceSegno(psTabella, pvCodice, pvDescr, pvSelettore, false, pbDecodSemplice,
        piOpzione, psOpzione, pvRiservato, pvValori, psFiltro);
}

int16_t DecodBeneUsato(const QString &psTabella, const QString &psCampoChiave, QLineEdit *ctlCodice,
    QWidget *ctlDescr, bool pbDecodSemplice, bool pbFlag, int16_t piTipoChiave, const QString &psCampoDescr,
    QVariant &pvValori, const QVariant &pvRiservato, const QString &psFiltro)
{
    return Libreria().DecodCodiceBeneUsato(psTabella, psCampoChiave, ctlCodice, ctlDescr, pbDecodSemplice,
        pbFlag, piTipoChiave, psCampoDescr, pvValori, pvRiservato, psFiltro);
}

int16_t DecodBeneUsato(const QString &psTabella, const QString &psCampoChiave, QLineEdit *ctlCodice,
    QWidget *ctlDescr, bool pbDecodSemplice, bool pbFlag, int16_t piTipoChiave, const QString &psCampoDescr)
{
    // As in the short form of Decodifica, no columns are named and the values that come back are
    // dropped.
    QVariant valori = QString();
    return DecodBeneUsato(psTabella, psCampoChiave, ctlCodice, ctlDescr, pbDecodSemplice, pbFlag,
        piTipoChiave, psCampoDescr, valori, QVariant(), QString());
}

QVariant ChiamaFormHelp(const QVariant &pvCodice, const QVariant &pvData, QLineEdit *ctlDestinazione,
    QDate &pdDataTrovata, const QString &psFormato, bool pbFlag, int16_t piOpzione)
{
    return Libreria().ServizioForm(
        pvCodice, pvData, ctlDestinazione, pdDataTrovata, psFormato, pbFlag, piOpzione);
}

} // namespace pn
