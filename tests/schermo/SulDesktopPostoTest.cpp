// Questions, refusals and the due-date schedule, reached by the operator's keys and clicks on a real
// desktop, open every time centred over the window that asked, kept over it by the desktop, with the
// keyboard and in front of every window, and in the same place each time. What counts is what the
// desktop itself shows (read from the X server), not the program's idea of its windows. Each case is
// tried again and again on fresh windows (the journal of a program just started on a fresh copy of the
// company), with the journal as it opens and maximised, so that a place that depends on how fast the
// desktop answers shows.

#include "fattura/frmPNDettFat.h"
#include "kit/ui/PaginaLinee.h"
#include "scadenziario/frmPNScadenze.h"
#include "schermo/SulDesktop.h"
#include "schermo/VistaDesktop.h"
#include "store/ComLock.h"
#include "support/Attesa.h"
#include "support/FinestreAperte.h"
#include "support/ScelteColMouse.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

namespace pn::test {
namespace {

// Tries of each case: half with the journal as it opens, half maximised.
const int Prove
    = qEnvironmentVariableIntValue("PN_PROVE") > 0 ? qEnvironmentVariableIntValue("PN_PROVE") : 10;

bool Ingrandito(int prova)
{
    return prova % 2 == 1;
}

std::string NomeProva(int prova)
{
    return QStringLiteral("prova %1, giornale %2")
        .arg(prova)
        .arg(Ingrandito(prova) ? QStringLiteral("ingrandito") : QStringLiteral("come si apre"))
        .toStdString();
}

// A window that opened, as the desktop showed it, and the window that asked for it.
struct Apparsa
{
    QString testo;
    VistaDesktop finestra;
    VistaDesktop apritore;
    WId idApritore = 0;
    QRect programma; // its inner part where the program believes it stands
};

Apparsa Guarda(QWidget &finestra, QWidget &apritore)
{
    QWidget &chiede = *apritore.window();
    return { TestoMessaggio(finestra), VistaSulDesktop(finestra.winId()), VistaSulDesktop(chiede.winId()),
        chiede.winId(), finestra.geometry() };
}

// The desktop has framed it, given it the keyboard and put it in front.
bool ProntaSulDesktop(QWidget &finestra)
{
    const VistaDesktop v = VistaSulDesktop(finestra.winId());
    return v.mappata && v.tastiera && v.davanti;
}

::testing::AssertionResult SopraChiLHaChiesta(const Apparsa &a)
{
    QString male;
    if (!a.finestra.mappata)
        male += QStringLiteral(" non incorniciata");
    const QPointF scarto = QRectF(a.finestra.cornice).center() - QRectF(a.apritore.cornice).center();
    if (std::abs(scarto.x()) > 1 || std::abs(scarto.y()) > 1)
        male += QStringLiteral(" non centrata");
    if (a.finestra.sopra != a.idApritore)
        male += QStringLiteral(" tenuta sopra 0x%1, non sopra la finestra che l'ha chiesta (0x%2)")
                    .arg(a.finestra.sopra, 0, 16)
                    .arg(a.idApritore, 0, 16);
    if (!a.finestra.tastiera)
        male += QStringLiteral(" senza la tastiera");
    if (!a.finestra.davanti)
        male += QStringLiteral(" non davanti");
    if (male.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "«" << a.testo.toStdString() << "»:" << male.toStdString() << " (cornice "
        << Rettangolo(a.finestra.cornice).toStdString() << " su "
        << Rettangolo(a.apritore.cornice).toStdString() << "; per il programma "
        << Rettangolo(a.programma).toStdString() << ")";
}

// Where each try found the window: the same place every time its opener stood in the same place.
class StessoPosto
{
public:
    ::testing::AssertionResult Controlla(const Apparsa &a)
    {
        for (const auto &[apritore, cornice] : posti_)
            if (apritore == a.apritore.cornice && cornice != a.finestra.cornice)
                return ::testing::AssertionFailure()
                    << "su " << Rettangolo(apritore).toStdString() << " prima in "
                    << Rettangolo(cornice).toStdString() << ", ora in "
                    << Rettangolo(a.finestra.cornice).toStdString() << " (per il programma "
                    << Rettangolo(a.programma).toStdString() << ")";
        posti_.append({ a.apritore.cornice, a.finestra.cornice });
        return ::testing::AssertionSuccess();
    }

private:
    QList<std::pair<QRect, QRect>> posti_;
};

class SulDesktopPosto : public SulDesktop
{
protected:
    // The journal of a program just started, as it opens or maximised, the focus in its number box.
    frmPNTest &GiornaleNuovo(bool ingrandito)
    {
        Riparti();
        frmPNTest &t = postazione->Giornale();
        if (ingrandito) {
            t.showMaximized();
            EXPECT_TRUE(AttendiFinche([&] { return Ingrandita(t); }));
        }
        return Giornale();
    }

    // Entry `numReg` shown in the journal of a program just started, held by another user.
    frmPNTest &MostraInUso(bool ingrandito, int numReg)
    {
        GiornaleNuovo(ingrandito);
        postazione->Valore(
            QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Ora, Gestione, Varie) "
                           "VALUES ('C', %1, %2, 'luigi', '1', '%1-03-10 09:00:00', 'C', '%3')")
                .arg(Anno())
                .arg(numReg)
                .arg(ComLock::TestoDetentore(QStringLiteral("POSTAZIONE9"), 4242)));
        return Mostra(numReg);
    }

    // The first sale of the year with three lines of its own, its VAT register not printed: its
    // lines can be changed.
    int VenditaModificabile()
    {
        const int n
            = postazione
                  ->Valore(QStringLiteral(
                      "SELECT MIN(t.NumReg) FROM MovPnTes t WHERE t.Anno = %1 AND t.Causale = 'FV' AND "
                      "(SELECT COUNT(*) FROM MovPnDett d WHERE d.Anno = t.Anno AND d.NumReg = t.NumReg) = 5")
                               .arg(Anno()))
                  .toInt();
        postazione->Valore(QStringLiteral("UPDATE MovPnTes SET StatoIva = '' WHERE Anno = %1 AND NumReg = %2")
                               .arg(Anno())
                               .arg(n));
        return n;
    }

    // The invoice's lines editor, opened with F10, ready for the operator.
    frmPNDettFat &RigheFattura()
    {
        Premi(Qt::Key_F10);
        frmPNDettFat *ed = nullptr;
        EXPECT_TRUE(AttendiFinche([&] { return (ed = Aperta<frmPNDettFat>()) != nullptr; }));
        if (!ed)
            throw ErroreVb(5, QStringLiteral("Le righe della fattura non si sono aperte"));
        AttendiAzioniDifferite(*ed);
        EXPECT_TRUE(AttendiFinche([&] { return ed->LinPag().StatoLinPag() == 1 && ed->isActiveWindow(); }));
        return *ed;
    }

    // `Prove` tries, each on fresh windows: `prepara` brings them to where the operator asks and
    // gives the window that will ask, `chiedi` presses the operator's keys. Every message that
    // opens stands over that window, and the one that says `atteso` (its beginning) stands in the
    // same place every time.
    void OgniVolta(const std::function<QWidget &(bool ingrandito)> &prepara,
        const std::function<void()> &chiedi, const QString &atteso)
    {
        StessoPosto posto;
        for (int prova = 0; prova < Prove; ++prova) {
            const bool ingrandito = Ingrandito(prova);
            SCOPED_TRACE(NomeProva(prova));
            QWidget &apritore = prepara(ingrandito);
            ASSERT_FALSE(HasFatalFailure());
            std::vector<Apparsa> apparse;
            const auto detto = [&] {
                return std::any_of(apparse.cbegin(), apparse.cend(),
                    [&](const Apparsa &a) { return a.testo.startsWith(atteso); });
            };
            {
                const SorvegliaModali sorveglia(
                    [&](QWidget &m) { apparse.push_back(Guarda(m, apritore)); }, ProntaSulDesktop);
                chiedi();
                EXPECT_TRUE(AttendiFinche(detto)) << "non chiesto: " << atteso.toStdString();
            }
            for (const Apparsa &a : apparse) {
                EXPECT_TRUE(SopraChiLHaChiesta(a));
                if (a.testo.startsWith(atteso)) {
                    EXPECT_TRUE(posto.Controlla(a)) << a.testo.toStdString();
                }
            }
        }
    }
};

// The lines editor of an invoice: a line chosen with a click, another added with Ctrl and a click,
// a change typed on it and the line taken out of the choice again; Alt+C saves the change first,
// then asks.
TEST_F(SulDesktopPosto, LaDomandaDellaRigaSceltaStaSopraLeRighe)
{
    frmPNDettFat *ed = nullptr;
    OgniVolta(
        [&](bool ingrandito) -> QWidget & {
            GiornaleNuovo(ingrandito);
            Mostra(VenditaModificabile());
            ed = &RigheFattura();
            QTableView &griglia = *ed->dbgRiga;
            CliccaRiga(griglia, 0);
            CliccaRiga(griglia, 1, Qt::ControlModifier);
            QTest::mouseClick(ed->txt(115), Qt::LeftButton);
            ed->txt(115)->selectAll();
            QTest::keyClicks(ed->txt(115), QStringLiteral("cambiata"));
            CliccaRiga(griglia, 1, Qt::ControlModifier);
            return *ed;
        },
        [&] {
            ed->dbgRiga->setFocus();
            Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, ed->dbgRiga);
        },
        QStringLiteral("Confermi la cancellazione della riga selezionata?"));
}

// F10 on an entry another user holds, in the journal of a program just started.
TEST_F(SulDesktopPosto, IlRifiutoDiUnaRegistrazioneInUsoStaSopraIlGiornale)
{
    const int n = Registrazione(QStringLiteral("INC"));
    OgniVolta([&](bool ingrandito) -> QWidget & { return MostraInUso(ingrandito, n); },
        [] { Premi(Qt::Key_F10); },
        QStringLiteral("la Registrazione (anno: %1 - Num.: %2) è in uso da:").arg(Anno()).arg(n));
}

// Alt+C once the operator has read that the entry is in use: the question that follows the message
// just closed.
TEST_F(SulDesktopPosto, LaDomandaDopoUnRifiutoStaSopraIlGiornale)
{
    const int n = Registrazione(QStringLiteral("INC"));
    frmPNTest *t = nullptr;
    OgniVolta([&](bool ingrandito) -> QWidget & { return *(t = &MostraInUso(ingrandito, n)); },
        [&] {
            Premi(Qt::Key_F10);
            ASSERT_TRUE(
                AttendiFinche([&] { return !QApplication::activeModalWidget() && t->isActiveWindow(); }));
            AttendiAzioniDifferite(*t);
            Premi(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("Confermi cancellazione di questo movimento"));
}

// Alt+A on a header whose additional description the operator changed.
TEST_F(SulDesktopPosto, LaDomandaDellAbbandonoStaSopraIlGiornale)
{
    const int n = Registrazione(QStringLiteral("INC"));
    OgniVolta(
        [&](bool ingrandito) -> QWidget & {
            GiornaleNuovo(ingrandito);
            frmPNTest &t = Mostra(n);
            QTest::mouseClick(t.txt(100), Qt::LeftButton);
            t.txt(100)->selectAll();
            QTest::keyClicks(t.txt(100), QStringLiteral("cambiata"));
            return t;
        },
        [] { Premi(Qt::Key_A, Qt::AltModifier); },
        QStringLiteral("I dati sono stati modificati.\nAbbandonare le modifiche?"));
}

// A line of a sale deleted in its lines editor, the editor closed with Alt+H: the journal opens the
// due-date schedule, centred over itself, whichever window the editor left where.
TEST_F(SulDesktopPosto, LeScadenzeDopoLeRigheStannoSopraIlGiornale)
{
    StessoPosto posto;
    for (int prova = 0; prova < Prove; ++prova) {
        const bool ingrandito = Ingrandito(prova);
        SCOPED_TRACE(NomeProva(prova));
        GiornaleNuovo(ingrandito);
        frmPNTest &t = Mostra(VenditaModificabile());
        frmPNDettFat &ed = RigheFattura();
        frmPNScadenze *s = nullptr;
        {
            // The delete's question answered "Sì", as Enter would.
            const SorvegliaModali sorveglia([](QWidget &) {});
            CliccaRiga(*ed.dbgRiga, 0);
            ed.dbgRiga->setFocus();
            Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, ed.dbgRiga);
            ASSERT_TRUE(AttendiFinche([&] { return sorveglia.viste == 1 && ed.isActiveWindow(); }));
            AttendiAzioniDifferite(ed);
            Premi(Qt::Key_H, Qt::AltModifier, std::nullopt, ed.dbgRiga);
            ASSERT_TRUE(AttendiFinche([&] { return (s = Aperta<frmPNScadenze>()) != nullptr; }));
            AttendiFinche([&] { return ProntaSulDesktop(*s); });
        }
        const Apparsa a = Guarda(*s, t);
        EXPECT_TRUE(SopraChiLHaChiesta(a));
        EXPECT_TRUE(posto.Controlla(a));
    }
}

} // namespace
} // namespace pn::test
