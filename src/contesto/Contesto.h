#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace pn {

class DbConn;
class DbDao;
class MenuClient;

// Decimals and number formats of one currency: amounts, then unit prices.
struct SetMoneta
{
    int16_t numDec = 2;
    QString formImp, formImp2, formImp3;
    int16_t numDecPrz = 2;
    QString formPrz, formPrz2, formPrz3;
};

// The company context: the connection, the host, the user and workstation, the currencies and
// the colours. Start-up fills the program's one (LeggiParAzienda) and hands it by reference to
// engines, readers and components; tests build their own. Afterwards the header switches the
// current management currency per entry, by an explicit call of ImpostaMonetaDitta.
struct Contesto
{
    // the connection manager of the company database and the key of the company connection
    DbConn *conn = nullptr;
    QString gsConnessione;
    // the menu host through which the program calls the host
    MenuClient *ggMenuClient = nullptr;
    QString gsUtente;
    QString gsTerminale;
    // group and code of the next program the host is asked to start ("keyprgprim", "keyprgsec")
    QString gsLanciaKeyPrim;
    QString gsLanciaKeySec;

    QDate gtDataLavoro;
    QString gsDescAzie;

    // currencies: the company's, the lira and the euro, and their fixed rate
    QString gsMonetaDitta = QStringLiteral("Euro");
    QString gsCodLira = QStringLiteral("L.");
    QString gsCodEuro = QStringLiteral("Euro");
    QString gsOperCambio = QStringLiteral("/");
    QString msCambioLiraEuro = QStringLiteral("1936,27");
    SetMoneta lire { 0, {}, {}, {}, 0, {}, {}, {} };
    SetMoneta euro;
    // the current management currency's set: a copy of the lira or the euro set
    SetMoneta monDitta;

    // colours as 0xBBGGRR numbers
    int32_t glColoreErrore = 255;
    int32_t glColoreSfondo = 0xFFFFFF;
    int32_t glColoreTesto = 0;
    int32_t glColoreDisab = 0x808080;
    int32_t glColBackGotFocus = 0xFFFF80;
    int32_t glColBackLostFocus = 0xFFFFFF;
    int32_t glColBackForm = 0;

    QString gsStatoFinestra;
    QString msArrotIvaEuro = QStringLiteral("A");
    QString msTastierinoVirgola;
    QString msDecodHelpAbil = QStringLiteral("N");
    bool mbDecodHelpPersKey = false;
    int16_t miStatoDecodHelp = 0;
    QString gsFormatoData = QStringLiteral("dd/mm/yyyy");
    // the earliest date a date field accepts (personal setting "DataMinima"); empty: no limit
    QString gsDataMinima = QStringLiteral("01/01/1900");

    // the company database as the host names it, its password, the common database's password
    // and the key of the common connection (empty until it is opened)
    QString gsNomeDbAzie;
    QString gsConnectDbAzie;
    QString gsPwdDbAzie;
    QString gsPwdDbMenu;
    QString gsConnDbComune;
    QString gsAmbiente17; // the temporary folder
    // the DAO handle of the company database: the company connection's own
    DbDao *ggDbDao = nullptr;
    // (the closing flag gbChiusuraInCorso lives with the host link, app/ComandiMenu.h)

    // Makes `moneta` the current management currency: the lira set when it is the lira's code
    // (without regard to case), the euro set for any other code.
    void ImpostaMonetaDitta(const QString &moneta);
    // The company connection manager; raises when the context has none.
    DbConn &Db() const;
    // The host; raises the "menu not running" error when the context has none.
    MenuClient &Host() const;
    bool MonetaDittaELira() const { return gsMonetaDitta.compare(gsCodLira, Qt::CaseInsensitive) == 0; }
};

// The program's context, on the process-wide connection manager. Read only at the program's edge
// and in the thin routines that keep the program's own names; everything else is handed one.
Contesto &gContesto();
// A fresh context on the process-wide connection manager, as the program starts with.
Contesto ContestoProgramma();

// The program's company connection key and host: the fields of the program's context, under the
// names the whole program knows them by.
extern QString &gsConnessione;
extern MenuClient *&ggMenuClient;
extern QString &gsLanciaKeyPrim;
extern QString &gsLanciaKeySec;
extern QString &gsDataMinima;

} // namespace pn
