/*
 * Loads the company's settings into the shared context in one pass at start-up. Host values come
 * first, then the currencies, whose decimals are read by code and turned into number formats, then
 * colours, window state, personal options, the DAO handle and the date format. Later steps use
 * fields set by earlier ones: the currency codes feed the decimals, and the background colour is a
 * fallback for another colour. Nothing is rolled back on an error, so the fields filled before it
 * keep their new values.
 */
#include "app/ParametriAzienda.h"

#include "contesto/ParametriHost.h"

#include "app/ComandiMenu.h"
#include "app/ConnessioneDb.h"
#include "app/IniProgramma.h"
#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "store/LeggiMoneta.h"

#include <QApplication>
#include <QPalette>

namespace pn {

namespace {

MenuClient &Host()
{
    return gContesto().Host();
}

// Asks the host with an empty default and puts in `predefinito` here, so a parameter that exists
// but is empty counts the same as a missing one.
QString ParametroODefault(const QString &nome, const QString &predefinito)
{
    const QVariant v = Host().LeggiParMenu(nome, QString());
    return ggUtil().Vuoto(v) ? predefinito : v.toString();
}

// A colour as the suite keeps it: 0xBBGGRR.
int32_t ColoreSuite(const QColor &c)
{
    // Red goes in the lowest byte, the reverse of the usual 0xRRGGBB: red 0x12, green 0x34, blue
    // 0x56 give 0x563412.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The six formats of one currency from its two numbers of decimals.
void Formati(SetMoneta &m)
{
    Utilita &u = ggUtil();
    const auto f = [&](int dec, const QString &primo, const QString &modello, const QString &segnaposto) {
        return u.FormatoNumero(0, dec, primo, true, modello, false, QString(), segnaposto);
    };
    const QString cancelletto = QStringLiteral("#");
    const QString mod1 = QStringLiteral("#,###");
    const QString mod2 = QStringLiteral("#,##0");
    const QString cappello = QStringLiteral("^");
    const QString zero = QStringLiteral("0");
    // The Imp formats take numDec and the Prz formats numDecPrz; otherwise the two groups match
    // one to one. The first and third of a group differ only in the leading "#", while the second
    // has its own pattern and "0" as placeholder.
    m.formImp = f(m.numDec, cancelletto, mod1, cappello);
    m.formImp2 = f(m.numDec, QString(), mod2, zero);
    m.formImp3 = f(m.numDec, QString(), mod1, cappello);
    m.formPrz = f(m.numDecPrz, cancelletto, mod1, cappello);
    m.formPrz2 = f(m.numDecPrz, QString(), mod2, zero);
    m.formPrz3 = f(m.numDecPrz, QString(), mod1, cappello);
}

// Fills the decimals of `codice` and then its formats, which need them. Both counts start at 2,
// for a lookup that leaves them as they are. LeggiMoneta takes decGest before dec: the first
// becomes the decimals of the Prz formats, the second those of the Imp formats, so swapping them
// would still compile. The operator and the cee text are read but not kept.
void LeggiSetMoneta(const QString &codice, SetMoneta &m)
{
    int32_t dec = 2;
    int32_t decGest = 2;
    QString operatore, cee;
    LeggiMoneta(codice, &decGest, &dec, operatore, cee);
    m.numDec = static_cast<int16_t>(dec);
    m.numDecPrz = static_cast<int16_t>(decGest);
    Formati(m);
}

} // namespace

// The caller must have set gsNomeDbAzie: it is used below to open the DAO database and is not
// filled here.
void LeggiParAzienda()
{
    Contesto &c = gContesto();
    MenuClient &host = Host();

    c.gtDataLavoro = host.DataLavoro();
    c.gsUtente = host.UtenteMenu();
    c.gsTerminale = host.NomeTerminale();
    c.gsDescAzie = LeggiParametro(QStringLiteral("DescAzie"));

    c.gsMonetaDitta = ParametroODefault(QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro"));
    c.gsCodLira = ParametroODefault(QStringLiteral("Ditta.CodLira"), QStringLiteral("L."));
    c.gsCodEuro = ParametroODefault(QStringLiteral("Ditta.CodEuro"), QStringLiteral("Euro"));
    c.gsOperCambio = ParametroODefault(QStringLiteral("Ditta.OperCambio"), QStringLiteral("/"));
    // The rate stays text with a decimal comma, so code that computes with it must convert it
    // first.
    c.msCambioLiraEuro = ParametroODefault(QStringLiteral("Ditta.CambioLiraEuro"), QStringLiteral("1936,27"));

    LeggiSetMoneta(c.gsCodLira, c.lire);
    LeggiSetMoneta(c.gsCodEuro, c.euro);
    c.ImpostaMonetaDitta(c.gsMonetaDitta);

    const QPalette p = QApplication::palette();
    // In the 0xBBGGRR form 255 is pure red.
    c.glColoreErrore = 255;
    c.glColoreSfondo = ColoreSuite(p.color(QPalette::Active, QPalette::Base));
    c.glColoreTesto = ColoreSuite(p.color(QPalette::Active, QPalette::Text));
    c.glColoreDisab = ColoreSuite(p.color(QPalette::Disabled, QPalette::Text));
    const QString gotFocus = LeggiParametro(QStringLiteral("ColBackGotFocus"));
    // The default has blue and green at 0xFF and red at 0x80, a light cyan.
    c.glColBackGotFocus = gotFocus.isEmpty() ? 0xFFFF80 : ggUtil().CLungo(gotFocus);
    const QString lostFocus = LeggiParametro(QStringLiteral("ColBacklostFocus"));
    // Falls back to the window background, so glColoreSfondo must be set before this line.
    c.glColBackLostFocus = lostFocus.isEmpty() ? c.glColoreSfondo : ggUtil().CLungo(lostFocus);
    c.glColBackForm = ggUtil().ValoreIniziale(
        LeggiPersonal(QStringLiteral("Tutti"), QStringLiteral("ColBackForm"), QStringLiteral("0")));

    const QString massimizzato
        = LeggiPersonal(QStringLiteral("Tutti"), QStringLiteral("Massimizzato"), QString());
    c.gsStatoFinestra
        = FinestreMassimizzate(massimizzato, host.NomeTerminale()) ? QStringLiteral("2") : QString();

    const QString tutti = QStringLiteral("Tutti");
    c.msArrotIvaEuro = LeggiPersonal(tutti, QStringLiteral("ArrotIvaEuro"), QStringLiteral("A"));
    c.msTastierinoVirgola = LeggiPersonal(tutti, QStringLiteral("TastierinoVirgola"), QString());
    c.msDecodHelpAbil = LeggiPersonal(tutti, QStringLiteral("DecodHelpAbil"), QStringLiteral("N"));
    // Just "S" or "s" turns the option on; a longer text such as "Si" leaves it off.
    c.mbDecodHelpPersKey = LeggiPersonal(tutti, QStringLiteral("DecodHelpPersKey"), QStringLiteral("N"))
                               .compare(QLatin1String("S"), Qt::CaseInsensitive)
        == 0;
    c.miStatoDecodHelp = 0;

    // The context keeps the address of the object returned by reference, so that object must
    // outlive every use of ggDbDao.
    c.ggDbDao = &ApriDatabaseDao(
        c.gsNomeDbAzie, LeggiParametro(QStringLiteral("SqlLogin")), LeggiParametro(QStringLiteral("SqlPwd")));

    QString formato;
    LeggiIni(QStringLiteral("Configurazioni"), QStringLiteral("FormatData"), QStringLiteral("dd/mm/yyyy"),
        formato);
    c.gsFormatoData = formato;
    gbChiusuraInCorso = false;
}

} // namespace pn
