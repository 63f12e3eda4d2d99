#pragma once

// Lines chosen in a lines editor's grid as the operator chooses them: the mouse on the grid's rows
// (a click, Ctrl and a click, Shift and a click) and, between the clicks, the keys that move the
// line shown. A table of cases over six lines (grid rows 0 to 5): the choice and the line shown
// each leaves, and the question Alt+C asks before it deletes exactly the lines chosen.

#include "kit/ui/PaginaLinee.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"

#include <QBrush>
#include <QFont>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPalette>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace pn::test {

// A click on a grid row (from 0) with the keys held, on the row's left edge, the grid scrolled to
// it first as the operator scrolls to a row before clicking it.
inline void CliccaRiga(QTableView &griglia, int riga, Qt::KeyboardModifiers tasti = Qt::NoModifier)
{
    int colonna = 0;
    while (colonna < griglia.model()->columnCount() - 1 && griglia.isColumnHidden(colonna))
        ++colonna;
    griglia.scrollTo(griglia.model()->index(riga, colonna));
    const QPoint punto(2, griglia.rowViewportPosition(riga) + griglia.rowHeight(riga) / 2);
    ASSERT_EQ(griglia.rowAt(punto.y()), riga);
    QTest::mouseClick(griglia.viewport(), Qt::LeftButton, tasti, punto);
}

// The grid rows chosen, in order.
inline std::set<int> RigheScelteNellaGriglia(const QTableView &griglia)
{
    std::set<int> righe;
    for (const QModelIndex &i : griglia.selectionModel()->selectedRows())
        righe.insert(i.row());
    return righe;
}

// The grid rows shown set apart as lines cut: every cell the grid shows in italics and dimmed.
inline std::set<int> RigheTagliateNellaGriglia(const QTableView &griglia)
{
    std::set<int> righe;
    const QAbstractItemModel &m = *griglia.model();
    const QColor attenuato = griglia.palette().color(QPalette::Disabled, QPalette::Text);
    for (int r = 0; r < m.rowCount(); ++r) {
        bool tagliata = true, vista = false;
        for (int c = 0; c < m.columnCount(); ++c) {
            if (griglia.isColumnHidden(c))
                continue;
            vista = true;
            const QModelIndex i = m.index(r, c);
            tagliata = tagliata && qvariant_cast<QFont>(i.data(Qt::FontRole)).italic()
                && qvariant_cast<QBrush>(i.data(Qt::ForegroundRole)).color() == attenuato;
        }
        if (vista && tagliata)
            righe.insert(r);
    }
    return righe;
}

// One step: a click on a row with the keys held, or a key pressed on the grid (riga -1).
struct PassoSceltaRighe
{
    int riga;
    Qt::KeyboardModifiers tasti = Qt::NoModifier;
    int tasto = 0;
};
inline PassoSceltaRighe Clic(int riga)
{
    return { riga };
}
inline PassoSceltaRighe CtrlClic(int riga)
{
    return { riga, Qt::ControlModifier };
}
inline PassoSceltaRighe MaiuscClic(int riga)
{
    return { riga, Qt::ShiftModifier };
}
inline PassoSceltaRighe TastoSullaGriglia(int tasto, Qt::KeyboardModifiers tasti = Qt::NoModifier)
{
    return { -1, tasti, tasto };
}

struct CasoSceltaRighe
{
    const char *nome;
    std::vector<PassoSceltaRighe> passi;
    std::set<int> scelte; // the grid rows chosen after the steps
    int mostrata; // the grid row of the line the fields show, the one that goes when none is chosen
    const char *domanda; // what Alt+C asks
};

inline const std::vector<CasoSceltaRighe> &CasiSceltaRighe()
{
    static const char *const Una = "Confermi la cancellazione della riga?";
    static const std::vector<CasoSceltaRighe> casi {
        { "unClicSceglieLaRigaELaMostra", { Clic(2) }, { 2 }, 2, Una },
        { "ctrlClicAggiungeUnaRiga", { Clic(1), CtrlClic(4) }, { 1, 4 }, 4,
            "Confermi la cancellazione delle 2 righe selezionate?" },
        { "ctrlClicTogliUnaRigaScelta", { Clic(1), CtrlClic(3), CtrlClic(4), CtrlClic(3) }, { 1, 4 }, 3,
            "Confermi la cancellazione delle 2 righe selezionate?" },
        // The line shown taken away from the choice: the one left chosen is the one that goes.
        { "ctrlClicTogliLaRigaMostrata", { Clic(1), CtrlClic(4), CtrlClic(4) }, { 1 }, 4,
            "Confermi la cancellazione della riga selezionata?" },
        { "maiuscClicEstendeDallaRigaCliccata", { Clic(1), MaiuscClic(4) }, { 1, 2, 3, 4 }, 4,
            "Confermi la cancellazione delle 4 righe selezionate?" },
        { "ctrlClicDopoMaiuscTieneLIntervallo", { Clic(1), MaiuscClic(3), CtrlClic(5) }, { 1, 2, 3, 5 }, 5,
            "Confermi la cancellazione delle 4 righe selezionate?" },
        { "maiuscClicDopoCtrlEstendeDallUltimoClic", { Clic(0), CtrlClic(3), MaiuscClic(5) }, { 0, 3, 4, 5 },
            5, "Confermi la cancellazione delle 4 righe selezionate?" },
        // None chosen: the line shown is the one that goes.
        { "ctrlClicSullUnicaRigaSceltaNonNeLasciaNessuna", { Clic(2), CtrlClic(2) }, {}, 2, Una },
        { "clicSempliceRicominciaLaScelta", { Clic(1), CtrlClic(3), Clic(5) }, { 5 }, 5, Una },
        { "clicSuUnaRigaSceltaLaSceglieSola", { Clic(1), CtrlClic(3), Clic(1) }, { 1 }, 1, Una },
        // A key moves the line shown and chooses it alone; Shift and a click then extends from it.
        { "frecciaGiuSceglieLaRigaMostrata", { Clic(1), CtrlClic(3), TastoSullaGriglia(Qt::Key_Down) }, { 4 },
            4, Una },
        { "maiuscClicDopoUnaFrecciaEstendeDallaRigaMostrata",
            { Clic(0), TastoSullaGriglia(Qt::Key_Down), MaiuscClic(3) }, { 1, 2, 3 }, 3,
            "Confermi la cancellazione delle 3 righe selezionate?" },
        { "pagSuSceglieLaRigaMostrata", { Clic(3), CtrlClic(1), TastoSullaGriglia(Qt::Key_PageUp) }, { 0 }, 0,
            Una },
        { "fineSceglieLUltimaRiga", { Clic(1), CtrlClic(2), TastoSullaGriglia(Qt::Key_F, Qt::AltModifier) },
            { 5 }, 5, Una },
    };
    return casi;
}

// Every case on an editor that `apri` opens anew over six lines, shown with the focus in it; each
// line's identity is its grid row + `primaLiv`, its additional description "riga " and its
// number. After the steps Alt+X marks the lines to cut: `marcati` gives the identities marked,
// in order. The steps are then taken again on the editor opened anew, and Alt+C is answered "Sì":
// `livelli` then gives the identities of the lines left, in order. Alt+X and Alt+C take the same
// lines: those chosen, the line shown only when none is.
template<class Editor>
void ProvaCasiSceltaRighe(const std::function<Editor &()> &apri,
    const std::function<std::vector<int>()> &livelli, const std::function<std::vector<int>()> &marcati,
    int primaLiv, MessaggiScriptati &messaggi)
{
    const auto scegli = [&](const CasoSceltaRighe &c) -> Editor & {
        Editor &f = apri();
        QTableView &griglia = *f.dbgRiga;
        EXPECT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
        for (const PassoSceltaRighe &p : c.passi) {
            if (p.riga >= 0) {
                CliccaRiga(griglia, p.riga, p.tasti);
            } else {
                griglia.setFocus();
                Premi(p.tasto, p.tasti, std::nullopt, &griglia);
            }
        }
        EXPECT_EQ(RigheScelteNellaGriglia(griglia), c.scelte);
        EXPECT_EQ(f.LinPag().RigaCorrente(), c.mostrata);
        EXPECT_EQ(griglia.selectionModel()->currentIndex().row(), c.mostrata);
        EXPECT_EQ(f.LinPag().TestoCampo(QStringLiteral("DescrAgg")),
            QStringLiteral("riga %1").arg(c.mostrata + primaLiv));
        return f;
    };
    for (const CasoSceltaRighe &c : CasiSceltaRighe()) {
        SCOPED_TRACE(c.nome);
        const std::set<int> tolte = c.scelte.empty() ? std::set<int> { c.mostrata } : c.scelte;
        std::vector<int> presi;
        for (int r : tolte)
            presi.push_back(r + primaLiv);

        Editor &daTagliare = scegli(c);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        daTagliare.dbgRiga->setFocus();
        Premi(Qt::Key_X, Qt::AltModifier, std::nullopt, daTagliare.dbgRiga);
        EXPECT_EQ(marcati(), presi) << "Alt+X";
        EXPECT_EQ(RigheTagliateNellaGriglia(*daTagliare.dbgRiga), tolte) << "the grid shows the lines cut";

        Editor &f = scegli(c);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        QTableView &griglia = *f.dbgRiga;
        const size_t detti = messaggi.Messaggi().size();
        messaggi.Rispondi(1);
        griglia.setFocus();
        Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &griglia);
        ASSERT_EQ(messaggi.Messaggi().size(), detti + 1) << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(c.domanda));
        std::vector<int> rimasti;
        for (int r = 0; r < 6; ++r)
            if (!tolte.count(r))
                rimasti.push_back(r + primaLiv);
        EXPECT_EQ(livelli(), rimasti);
    }
}

// Line 2 (grid row 1) chosen with a click, row 4 added with Ctrl and a click, "cambiata" typed in
// its additional description (`descrizione`), the row taken out of the choice again with Ctrl and
// a click: Alt+C asks about the line chosen and, answered "Sì", deletes it alone; the change typed
// on the line shown is saved first, not dropped. `descrizioni` gives each line's additional
// description by identity (-1 for none), in order; lines stored without an identity of their own
// keep the one they all share (`comune`: -1 none, or 0).
template<class Editor>
void ProvaCambioFuoriScelta(Editor &f, QLineEdit &descrizione,
    const std::function<std::vector<std::pair<int, QString>>()> &descrizioni, int primaLiv,
    MessaggiScriptati &messaggi, std::optional<int> comune = std::nullopt)
{
    QTableView &griglia = *f.dbgRiga;
    ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
    CliccaRiga(griglia, 1);
    CliccaRiga(griglia, 4, Qt::ControlModifier);
    ASSERT_EQ(f.LinPag().RigaCorrente(), 4);
    QTest::mouseClick(&descrizione, Qt::LeftButton);
    descrizione.selectAll();
    QTest::keyClicks(&descrizione, QStringLiteral("cambiata"));
    ASSERT_EQ(f.LinPag().TestoCampo(QStringLiteral("DescrAgg")), QStringLiteral("cambiata"));
    CliccaRiga(griglia, 4, Qt::ControlModifier);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(RigheScelteNellaGriglia(griglia), std::set<int> { 1 });
    ASSERT_EQ(f.LinPag().RigaCorrente(), 4);

    messaggi.Rispondi(1);
    griglia.setFocus();
    Premi(Qt::Key_C, Qt::AltModifier, std::nullopt, &griglia);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Confermi la cancellazione della riga selezionata?"));
    std::vector<std::pair<int, QString>> attese;
    for (int r = 0; r < 6; ++r)
        if (r != 1)
            attese.emplace_back(comune.value_or(r + primaLiv),
                r == 4 ? QStringLiteral("cambiata") : QStringLiteral("riga %1").arg(r + primaLiv));
    EXPECT_EQ(descrizioni(), attese) << messaggi.Testi().join(u'|').toStdString();
    EXPECT_TRUE(f.LinPag().TestoInSospeso().isEmpty()) << f.LinPag().TestoInSospeso().toStdString();
}

// Regression: on lines stored without an identity (RigLiv empty, by another program of the suite or
// an older version) the line chosen was no longer chosen after the save of the change typed on the
// line shown, and "Sì" to "Confermi la cancellazione della riga?" deleted the line shown.
// ProvaCambioFuoriScelta on the six lines `apri` opens once the statement it is given has made their
// identities none, then 0 for every line; `descrizione` the field of the additional description.
template<class Editor>
void ProvaCambioFuoriSceltaSenzaIdentita(const std::function<Editor &(const QString &identita)> &apri,
    const std::function<QLineEdit &(Editor &)> &descrizione,
    const std::function<std::vector<std::pair<int, QString>>()> &descrizioni, int primaLiv,
    MessaggiScriptati &messaggi)
{
    for (const int comune : { -1, 0 }) {
        SCOPED_TRACE(comune);
        Editor &f = apri(QStringLiteral("UPDATE MovPnDettApp SET RigLiv = %1")
                             .arg(comune < 0 ? QStringLiteral("NULL") : QString::number(comune)));
        ProvaCambioFuoriScelta<Editor>(f, descrizione(f), descrizioni, primaLiv, messaggi, comune);
    }
}

// Lines chosen with the mouse, a change typed in the line shown's additional description
// (`descrizione`): Alt+X is refused until the line is saved, the operator saves it with Alt+S, and
// Alt+X then marks the lines chosen, not the line shown alone, and the grid shows them cut. The
// line shown chosen with the others, or taken out of the choice with Ctrl and a click. `apri`
// opens the editor anew over six lines, each of identity its grid row + `primaLiv`; `marcati`
// gives the identities marked, in order.
template<class Editor>
void ProvaTagliaDopoIlSalvataggio(const std::function<Editor &()> &apri,
    const std::function<QLineEdit &(Editor &)> &descrizione, const std::function<std::vector<int>()> &marcati,
    int primaLiv, MessaggiScriptati &messaggi)
{
    struct Caso
    {
        const char *nome;
        std::vector<PassoSceltaRighe> prima, dopo; // the clicks before and after the change typed
        std::set<int> scelte;
        int mostrata;
    };
    const Caso casi[] = {
        { "rigaMostrataTraLeScelte", { Clic(1), CtrlClic(3) }, {}, { 1, 3 }, 3 },
        { "rigaMostrataFuoriScelta", { Clic(1), CtrlClic(4) }, { CtrlClic(4) }, { 1 }, 4 },
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Editor &f = apri();
        QTableView &griglia = *f.dbgRiga;
        ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
        for (const PassoSceltaRighe &p : c.prima)
            CliccaRiga(griglia, p.riga, p.tasti);
        QLineEdit &campo = descrizione(f);
        QTest::mouseClick(&campo, Qt::LeftButton);
        campo.selectAll();
        QTest::keyClicks(&campo, QStringLiteral("cambiata"));
        for (const PassoSceltaRighe &p : c.dopo)
            CliccaRiga(griglia, p.riga, p.tasti);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_EQ(RigheScelteNellaGriglia(griglia), c.scelte);
        ASSERT_EQ(f.LinPag().RigaCorrente(), c.mostrata);

        campo.setFocus();
        Premi(Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Salvare i dati prima di incollare/tagliare"));
        EXPECT_EQ(marcati(), std::vector<int> {});
        Premi(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(f.LinPag().TestoInSospeso().isEmpty()) << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(RigheScelteNellaGriglia(griglia), c.scelte) << "the save keeps the lines chosen";
        EXPECT_EQ(f.LinPag().RigaCorrente(), c.mostrata);

        Premi(Qt::Key_X, Qt::AltModifier);
        std::vector<int> presi;
        for (int r : c.scelte)
            presi.push_back(r + primaLiv);
        EXPECT_EQ(marcati(), presi);
        EXPECT_EQ(RigheTagliateNellaGriglia(griglia), c.scelte);
    }
}

// Lines chosen with the mouse, cut with Alt+X or copied with Alt+O, and pasted with Alt+W before
// the line of grid row 4: exactly the lines chosen move, or are copied, whatever identities the
// lines were stored with: each its own, none (RigLiv empty, by another program of the suite or an
// older version), or one two lines share. `apri` opens the editor anew over six lines, each line
// described "riga " and its identity, grid row + `primaLiv`, which is also its number; the
// statement it is given then changes the identities. `descrizioni` gives each line's identity and
// additional description, in line order.
template<class Editor>
void ProvaAppuntiDelleRigheScelte(const std::function<Editor &(const QString &identita)> &apri,
    const std::function<std::vector<std::pair<int, QString>>()> &descrizioni, int primaLiv)
{
    const auto riga = [primaLiv](int r) { return QStringLiteral("riga %1").arg(r + primaLiv); };
    const std::pair<const char *, QString> identita[] = {
        { "ciascunaLaSua", {} },
        { "nessuna", QStringLiteral("UPDATE MovPnDettApp SET RigLiv = NULL") },
        { "condivisaDaDueRighe",
            QStringLiteral("UPDATE MovPnDettApp SET RigLiv = %1 WHERE RigReg = %2")
                .arg(1 + primaLiv)
                .arg(4 + primaLiv) },
    };
    struct Caso
    {
        const char *nome;
        std::vector<PassoSceltaRighe> scelta;
        int tasto;
        std::vector<int> dopo; // the grid rows the lines come from, in line order after the paste
    };
    const Caso casi[] = {
        { "taglia", { Clic(1), CtrlClic(3) }, Qt::Key_X, { 0, 2, 1, 3, 4, 5 } },
        { "copia", { Clic(1) }, Qt::Key_O, { 0, 1, 2, 3, 1, 4, 5 } },
    };
    for (const auto &[nomeIdentita, statement] : identita)
        for (const Caso &c : casi) {
            SCOPED_TRACE(c.nome);
            SCOPED_TRACE(nomeIdentita);
            Editor &f = apri(statement);
            QTableView &griglia = *f.dbgRiga;
            ASSERT_TRUE(AttendiFinche([&] { return f.LinPag().StatoLinPag() == 1 && f.isActiveWindow(); }));
            for (const PassoSceltaRighe &p : c.scelta)
                CliccaRiga(griglia, p.riga, p.tasti);
            griglia.setFocus();
            Premi(c.tasto, Qt::AltModifier, std::nullopt, &griglia);
            if (c.tasto == Qt::Key_X) {
                EXPECT_EQ(RigheTagliateNellaGriglia(griglia), std::set<int>({ 1, 3 }));
            }
            CliccaRiga(griglia, 4);
            ASSERT_FALSE(::testing::Test::HasFatalFailure());
            griglia.setFocus();
            Premi(Qt::Key_W, Qt::AltModifier, std::nullopt, &griglia);
            QStringList attese, lette;
            for (int r : c.dopo)
                attese << riga(r);
            for (const auto &[identita, descrizione] : descrizioni())
                lette << descrizione;
            EXPECT_EQ(lette, attese);
        }
}

} // namespace pn::test
