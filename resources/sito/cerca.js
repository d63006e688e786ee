// The search of the dictionary's headwords, definitions and terms in other languages, as the
// user types, with accents and
// case set aside. The index is a script, not a file to fetch, so the site works from the disk;
// it is loaded only when a search begins.
(function () {
  "use strict";
  var massimo = 50;
  var voci = null;
  var caricamento = false;
  var attesa = 0;
  var casella, risultati;

  // Letters of every script count: terms in other languages may be Greek or Chinese.
  function Piega(testo) {
    return (" " + testo.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase()
      .replace(/\u00e6/g, "ae").replace(/\u0153/g, "oe").replace(/\u00df/g, "ss")
      .replace(/\u00f8/g, "o").replace(/[^\p{L}\p{N}]+/gu, " ") + " ");
  }

  function Prepara() {
    voci = window.indiceDizionario.map(function (v) {
      var termini = v[4] || "";
      return { parola: v[0], definizione: v[1], pagina: v[2], ancora: v[3], termini: termini,
               chiaveParola: Piega(v[0]), chiaveDefinizione: Piega(v[1]),
               chiaveTermini: Piega(termini) };
    });
  }

  function Carica() {
    if (caricamento)
      return;
    caricamento = true;
    var elemento = document.createElement("script");
    elemento.src = "indice.js";
    elemento.onload = function () { Prepara(); Cerca(); };
    elemento.onerror = function () { Messaggio("Non riesco a leggere l'indice del dizionario."); };
    document.head.appendChild(elemento);
  }

  function Messaggio(testo) {
    risultati.textContent = "";
    var p = document.createElement("p");
    p.textContent = testo;
    risultati.appendChild(p);
    return p;
  }

  function Numero(n) {
    return n.toLocaleString("it-IT");
  }

  function Cerca() {
    var parole = Piega(casella.value).trim().split(" ").filter(Boolean);
    if (parole.length === 0) {
      risultati.textContent = "";
      return;
    }
    if (!voci) {
      Messaggio("Preparo la ricerca\u2026");
      Carica();
      return;
    }
    // Headwords that begin with the words first, then headwords that hold them, then terms in
    // other languages, then definitions: each in dictionary order.
    var gruppi = [[], [], [], []];
    var trovate = 0;
    var inizio = " " + parole.join(" ");
    for (var i = 0; i < voci.length; i++) {
      var v = voci[i];
      var nellaParola = true;
      var neiTermini = true;
      var tutte = true;
      for (var k = 0; k < parole.length; k++) {
        var cercata = " " + parole[k];
        if (v.chiaveParola.indexOf(cercata) >= 0)
          continue;
        nellaParola = false;
        if (v.chiaveTermini.indexOf(cercata) >= 0)
          continue;
        neiTermini = false;
        if (v.chiaveDefinizione.indexOf(cercata) < 0) {
          tutte = false;
          break;
        }
      }
      if (!tutte)
        continue;
      trovate++;
      var gruppo = nellaParola ? (v.chiaveParola.indexOf(inizio) === 0 ? 0 : 1)
        : neiTermini ? 2 : 3;
      if (gruppi[gruppo].length < massimo)
        gruppi[gruppo].push(v);
    }
    var scelte = gruppi[0].concat(gruppi[1], gruppi[2], gruppi[3]).slice(0, massimo);
    var testo = trovate === 0 ? "Nessuna voce trovata."
      : trovate === 1 ? "1 voce trovata."
      : trovate <= massimo ? Numero(trovate) + " voci trovate."
      : Numero(trovate) + " voci trovate; ecco le prime " + massimo + ".";
    Messaggio(testo).className = "conteggio";
    if (scelte.length === 0)
      return;
    var elenco = document.createElement("ol");
    scelte.forEach(function (v) {
      var riga = document.createElement("li");
      var collegamento = document.createElement("a");
      collegamento.href = v.pagina + ".html#" + v.ancora;
      collegamento.textContent = v.parola;
      riga.appendChild(collegamento);
      if (v.definizione) {
        var definizione = document.createElement("span");
        definizione.textContent = v.definizione;
        riga.appendChild(definizione);
      }
      if (v.termini) {
        var termini = document.createElement("span");
        termini.className = "termini";
        termini.textContent = v.termini;
        riga.appendChild(termini);
      }
      elenco.appendChild(riga);
    });
    risultati.appendChild(elenco);
  }

  function Avvia() {
    casella = document.getElementById("cerca");
    risultati = document.getElementById("risultati");
    if (!casella || !risultati)
      return;
    casella.addEventListener("input", function () {
      clearTimeout(attesa);
      attesa = setTimeout(Cerca, voci && voci.length > 20000 ? 120 : 40);
    });
    casella.addEventListener("focus", Carica);
    casella.form.addEventListener("submit", function (evento) {
      evento.preventDefault();
      var primo = risultati.querySelector("a");
      if (primo)
        location.href = primo.href;
    });
    // index.html?q=... opens with that search done: the other pages' box sends it there.
    var richiesta = new URLSearchParams(location.search).get("q");
    if (richiesta) {
      casella.value = richiesta;
      Cerca();
    }
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", Avvia);
  else
    Avvia();
})();
