-- The tables of Glossora's team dictionaries. Run once in the team's database by a
-- superuser (it makes two group roles):  psql -d DATABASE -f schema.sql
-- Running it again changes nothing on a database it made, and brings one made by an earlier
-- version up to date, keeping its dictionaries and what every author could do with them.
\set ON_ERROR_STOP on
-- The messages below are written in UTF-8, whatever the terminal's encoding.
SET client_encoding = 'UTF8';
BEGIN;
-- Quiet about what is there already when run again.
SET LOCAL client_min_messages = warning;

CREATE EXTENSION IF NOT EXISTS pg_trgm;

-- Who may write and who may only read: each person's login role joins one of the two.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'glossora_autori') THEN
        CREATE ROLE glossora_autori NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'glossora_lettori') THEN
        CREATE ROLE glossora_lettori NOLOGIN;
    END IF;
END
$$;

CREATE SCHEMA IF NOT EXISTS glossora;
REVOKE ALL ON SCHEMA glossora FROM PUBLIC;

CREATE TABLE IF NOT EXISTS glossora.dizionari (
    id     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    nome   text   NOT NULL UNIQUE CHECK (length(nome) BETWEEN 1 AND 250),
    -- How many entries it holds; the next one takes schede + 1. Appends lock this row.
    schede bigint NOT NULL DEFAULT 0 CHECK (schede >= 0),
    -- The role that created it: it writes the dictionary, and grants others the right to.
    proprietario text NOT NULL DEFAULT CURRENT_USER
);

-- Who else writes a dictionary: each role its owner granted it to, with every member of it.
CREATE TABLE IF NOT EXISTS glossora.permessi (
    dizionario bigint NOT NULL REFERENCES glossora.dizionari (id) ON DELETE CASCADE,
    ruolo      text   NOT NULL,
    PRIMARY KEY (dizionario, ruolo)
);

-- Brought up from an earlier version, whose dictionaries had no owner: they belong to whoever
-- runs this, and stay granted to every author, as they were, until the owner narrows them.
DO $$
BEGIN
    IF EXISTS (SELECT FROM pg_attribute WHERE attrelid = 'glossora.dizionari'::regclass
               AND attname = 'proprietario' AND NOT attisdropped) THEN
        RETURN;
    END IF;
    ALTER TABLE glossora.dizionari ADD COLUMN proprietario text NOT NULL DEFAULT CURRENT_USER;
    INSERT INTO glossora.permessi (dizionario, ruolo)
        SELECT id, 'glossora_autori' FROM glossora.dizionari;
    -- For the search texts, below.
    PERFORM set_config('glossora.aggiornamento', 'proprietari', true);
END
$$;

-- One row per entry: the record's 5,734 bytes as a file holds them, in three parts (testa ||
-- spiegazione || coda is the record), and the texts a search narrows on beside them, which the
-- server itself decodes from the record (glossora.ricerca), whatever a workstation sends.
-- A search reads and sends the rest without the explanation, most of the record.
CREATE TABLE IF NOT EXISTS glossora.schede (
    dizionario    bigint  NOT NULL REFERENCES glossora.dizionari (id) ON DELETE CASCADE,
    posizione     bigint  NOT NULL CHECK (posizione >= 1),
    versione      bigint  NOT NULL DEFAULT 1 CHECK (versione >= 1),
    testa         bytea   NOT NULL CHECK (octet_length(testa) = 228),
    spiegazione   bytea   NOT NULL CHECK (octet_length(spiegazione) = 5001),
    coda          bytea   NOT NULL CHECK (octet_length(coda) = 505),
    parola        text    NOT NULL,
    settore       text    NOT NULL,
    creatore      text    NOT NULL,
    anno          text    NOT NULL,
    definizione   text    NOT NULL,
    note          text    NOT NULL,
    da_completare boolean NOT NULL,
    PRIMARY KEY (dizionario, posizione)
);

CREATE INDEX IF NOT EXISTS schede_parola_trgm ON glossora.schede USING gin (parola gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_settore_trgm ON glossora.schede USING gin (settore gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_creatore_trgm ON glossora.schede USING gin (creatore gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_anno_trgm ON glossora.schede USING gin (anno gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_definizione_trgm ON glossora.schede USING gin (definizione gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_note_trgm ON glossora.schede USING gin (note gin_trgm_ops);
CREATE INDEX IF NOT EXISTS schede_da_completare ON glossora.schede (dizionario, posizione) WHERE da_completare;

-- What an entry has beyond its record: its equivalents in other languages. Saved in the same
-- transaction as the record, with the headword the record then had, so that extras left under
-- a record written without them (by an earlier version, or by hand) are told apart and never
-- taken for the new headword's.
CREATE TABLE IF NOT EXISTS glossora.corredi (
    dizionario bigint NOT NULL,
    posizione  bigint NOT NULL,
    parola     text   NOT NULL,
    PRIMARY KEY (dizionario, posizione),
    FOREIGN KEY (dizionario, posizione) REFERENCES glossora.schede ON DELETE CASCADE
);

-- One row per equivalent, in the entry's order. The key is the term as the program searches it
-- (lower case, accents aside), in byte order so that a search by its beginning is a range of
-- the index.
CREATE TABLE IF NOT EXISTS glossora.equivalenti (
    dizionario bigint   NOT NULL,
    posizione  bigint   NOT NULL,
    ordine     integer  NOT NULL CHECK (ordine >= 0),
    lingua     text     COLLATE "C" NOT NULL CHECK (lingua <> ''),
    termine    text     NOT NULL CHECK (termine <> ''),
    stato      smallint NOT NULL CHECK (stato BETWEEN 0 AND 4),
    categoria  text     NOT NULL,
    genere     text     NOT NULL,
    nota       text     NOT NULL,
    chiave     text     COLLATE "C" NOT NULL,
    PRIMARY KEY (dizionario, posizione, ordine),
    FOREIGN KEY (dizionario, posizione) REFERENCES glossora.corredi ON DELETE CASCADE
);

CREATE INDEX IF NOT EXISTS equivalenti_chiave ON glossora.equivalenti (dizionario, chiave);
CREATE INDEX IF NOT EXISTS equivalenti_lingua ON glossora.equivalenti (dizionario, lingua);

-- After a large upload the program asks the server to look at the table again, so searches
-- use the text indexes at once; only the owner may, hence a function that runs as the owner
-- and does nothing else.
CREATE OR REPLACE FUNCTION glossora.aggiorna_statistiche() RETURNS void
    LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
    AS 'ANALYZE glossora.schede';
REVOKE ALL ON FUNCTION glossora.aggiorna_statistiche() FROM PUBLIC;

-- A field of the record as the program reads it: its bytes up to the first zero byte, in
-- Windows-1252. PostgreSQL converts from it, but refuses the five bytes it leaves undefined,
-- which Windows reads as the control characters of their value: a field that may hold them is
-- read as Latin-1, which has a character for every byte, then made Windows-1252 where the two
-- differ. An expression, so that it is written into whatever calls it.
CREATE OR REPLACE FUNCTION glossora.testo_campo(campo bytea, latino boolean) RETURNS text
    LANGUAGE sql IMMUTABLE
    AS $$
SELECT CASE WHEN latino THEN
    translate(
        convert_from(substring(campo FROM 1 FOR coalesce(nullif(position('\x00'::bytea IN campo), 0) - 1,
                                                         length(campo))), 'LATIN1'),
        U&'\0080\0082\0083\0084\0085\0086\0087\0088\0089\008A\008B\008C\008E\0091\0092\0093\0094\0095\0096\0097\0098\0099\009A\009B\009C\009E\009F',
        U&'\20AC\201A\0192\201E\2026\2020\2021\02C6\2030\0160\2039\0152\017D\2018\2019\201C\201D\2022\2013\2014\02DC\2122\0161\203A\0153\017E\0178')
ELSE
    convert_from(substring(campo FROM 1 FOR coalesce(nullif(position('\x00'::bytea IN campo), 0) - 1,
                                                     length(campo))), 'WIN1252')
END
$$;

-- The texts a search narrows on, from the record's fields as the program lays them out: the
-- headword, sector, author and year in testa; the definition, notes and completed mark in coda.
-- To complete: the mark, without blanks or control characters at its ends, is "No".
CREATE OR REPLACE FUNCTION glossora.ricerca(testa bytea, coda bytea, OUT parola text,
                                            OUT settore text, OUT creatore text, OUT anno text,
                                            OUT definizione text, OUT note text,
                                            OUT da_completare boolean)
    LANGUAGE plpgsql IMMUTABLE STRICT
    AS $$
DECLARE
    -- Nearly every record holds none of the undefined bytes, and is converted the quick way.
    latino boolean := position('\x81'::bytea IN testa) + position('\x8d'::bytea IN testa)
                      + position('\x8f'::bytea IN testa) + position('\x90'::bytea IN testa)
                      + position('\x9d'::bytea IN testa) + position('\x81'::bytea IN coda)
                      + position('\x8d'::bytea IN coda) + position('\x8f'::bytea IN coda)
                      + position('\x90'::bytea IN coda) + position('\x9d'::bytea IN coda) > 0;
BEGIN
    parola := glossora.testo_campo(substring(testa FROM 1 FOR 121), latino);
    settore := glossora.testo_campo(substring(testa FROM 122 FOR 51), latino);
    creatore := glossora.testo_campo(substring(testa FROM 173 FOR 51), latino);
    anno := glossora.testo_campo(substring(testa FROM 224 FOR 5), latino);
    definizione := glossora.testo_campo(substring(coda FROM 1 FOR 251), latino);
    note := glossora.testo_campo(substring(coda FROM 252 FOR 251), latino);
    da_completare := btrim(glossora.testo_campo(substring(coda FROM 503 FOR 3), latino),
                           U&'\0001\0002\0003\0004\0005\0006\0007\0008\0009\000A\000B\000C\000D\000E\000F\0010\0011\0012\0013\0014\0015\0016\0017\0018\0019\001A\001B\001C\001D\001E\001F\0020') = 'No';
END
$$;

-- Whether the current role is the role or a member of it; a superuser is a member of every
-- role there is, and nobody of one there is not.
CREATE OR REPLACE FUNCTION glossora.membro(ruolo text) RETURNS boolean
    LANGUAGE sql STABLE
    AS $$
SELECT coalesce(pg_catalog.pg_has_role(pg_catalog.to_regrole(pg_catalog.quote_ident(ruolo)),
                                       'MEMBER'), false)
$$;

-- Whether the current role writes the dictionary: its owner, a role the owner granted it to,
-- a member of either, or a superuser. In PL/pgSQL, whose plans last the session: every entry
-- written asks.
CREATE OR REPLACE FUNCTION glossora.scrivibile(id_dizionario bigint) RETURNS boolean
    LANGUAGE plpgsql STABLE
    AS $$
DECLARE
    chi text;
BEGIN
    SELECT proprietario INTO chi FROM glossora.dizionari WHERE id = id_dizionario;
    RETURN glossora.membro(chi)
        OR EXISTS (SELECT FROM glossora.permessi p
                   WHERE p.dizionario = id_dizionario AND glossora.membro(p.ruolo))
        OR EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = CURRENT_USER AND rolsuper);
END
$$;

-- Refuses a write into the dictionary, naming who may write it: the role does not.
CREATE OR REPLACE FUNCTION glossora.rifiuta_scrittura(id_dizionario bigint) RETURNS void
    LANGUAGE plpgsql STABLE
    AS $$
DECLARE
    chi text;
    quale text;
BEGIN
    SELECT d.nome, d.proprietario INTO quale, chi FROM glossora.dizionari d WHERE d.id = id_dizionario;
    RAISE EXCEPTION 'il ruolo % non può modificare il dizionario «%»: lo modificano soltanto il suo proprietario (%) e i ruoli a cui lo ha concesso',
        CURRENT_USER, quale, chi
        USING ERRCODE = 'insufficient_privilege';
END
$$;

-- What an author's own statements may not do, since every workstation trusts these columns:
-- a version that does not grow by one defeats the others' check for a save made meanwhile;
-- an entry past the count, or a count that shrinks, leaves positions that a download would
-- skip or an append would collide with; a search text that is not the record's would find
-- entries for words they do not hold. Nor may anyone write a dictionary that is not theirs to.
CREATE OR REPLACE FUNCTION glossora.controlla_scheda() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    conteggio bigint;
    chi text;
    testi record;
BEGIN
    SELECT schede, proprietario INTO conteggio, chi FROM glossora.dizionari WHERE id = NEW.dizionario;
    IF TG_OP = 'UPDATE' THEN
        IF NEW.dizionario <> OLD.dizionario OR NEW.posizione <> OLD.posizione THEN
            RAISE EXCEPTION 'an entry keeps its dictionary and position'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.versione <> OLD.versione + 1 THEN
            RAISE EXCEPTION 'a save raises the version by one'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSE
        IF NEW.versione <> 1 THEN
            RAISE EXCEPTION 'a new entry has version 1' USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF conteggio IS NULL OR NEW.posizione > conteggio THEN
            RAISE EXCEPTION 'an entry takes a position the count has given out'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    -- The owner first: that needs no look at the grants.
    IF NOT glossora.membro(chi) AND NOT glossora.scrivibile(NEW.dizionario) THEN
        PERFORM glossora.rifiuta_scrittura(NEW.dizionario);
    END IF;
    testi := glossora.ricerca(NEW.testa, NEW.coda);
    NEW.parola := testi.parola;
    NEW.settore := testi.settore;
    NEW.creatore := testi.creatore;
    NEW.anno := testi.anno;
    NEW.definizione := testi.definizione;
    NEW.note := testi.note;
    NEW.da_completare := testi.da_completare;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_scheda() FROM PUBLIC;

CREATE OR REPLACE FUNCTION glossora.controlla_dizionario() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF NEW.id <> OLD.id OR NEW.schede < OLD.schede THEN
            RAISE EXCEPTION 'the count of entries only grows'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NEW.schede <> OLD.schede AND NOT glossora.scrivibile(NEW.id) THEN
            PERFORM glossora.rifiuta_scrittura(NEW.id);
        END IF;
    ELSIF NEW.schede <> 0 THEN
        RAISE EXCEPTION 'a new dictionary holds no entries'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_dizionario() FROM PUBLIC;

-- The count grows only with the appends' own entries: when the transaction that raised it
-- ends, every position it gave out holds one. A count raised by hand, with nothing behind it,
-- would leave the dictionary unreadable for everyone.
CREATE OR REPLACE FUNCTION glossora.controlla_conteggio() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    IF (SELECT count(*) FROM glossora.schede
        WHERE dizionario = NEW.id AND posizione > OLD.schede AND posizione <= NEW.schede)
           <> NEW.schede - OLD.schede
       AND EXISTS (SELECT FROM glossora.dizionari WHERE id = NEW.id) THEN
        RAISE EXCEPTION 'the count of entries rose from % to % without an entry in each position it gave out',
            OLD.schede, NEW.schede
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_conteggio() FROM PUBLIC;

-- Only a dictionary's owner grants and takes back the right to write it, to a role that exists.
CREATE OR REPLACE FUNCTION glossora.controlla_permesso() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    id_dizionario bigint := CASE WHEN TG_OP = 'DELETE' THEN OLD.dizionario ELSE NEW.dizionario END;
    chi text;
BEGIN
    SELECT proprietario INTO chi FROM glossora.dizionari WHERE id = id_dizionario;
    -- Gone already: the dictionary's deletion takes its grants with it.
    IF NOT FOUND AND TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    IF NOT (glossora.membro(chi) OR EXISTS (SELECT FROM pg_roles WHERE rolname = CURRENT_USER AND rolsuper)) THEN
        RAISE EXCEPTION 'soltanto il proprietario di un dizionario (%) concede o toglie il permesso di modificarlo',
            chi
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = NEW.ruolo) THEN
        RAISE EXCEPTION 'il ruolo «%» non esiste', NEW.ruolo USING ERRCODE = 'undefined_object';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_permesso() FROM PUBLIC;

-- Whether this transaction wrote the row version it sees, named by its xmin: versions written
-- by other transactions still open are never seen, so one whose writer is still in progress is
-- this transaction's own, or one of its savepoints'. The xmin has 32 bits: its full number is
-- the one nearest the transaction's own, before it or after (a savepoint's comes after).
CREATE OR REPLACE FUNCTION glossora.scritta_ora(scrittore xid) RETURNS boolean
    LANGUAGE sql STABLE
    AS $$
SELECT CASE WHEN x < 3 THEN false ELSE
    coalesce(pg_catalog.pg_xact_status(
                 (a + (x - (a & 4294967295) + 6442450944) % 4294967296 - 2147483648)::text::xid8)
             = 'in progress', false)
END
FROM (SELECT pg_catalog.pg_current_xact_id()::text::bigint AS a, scrittore::text::bigint AS x) n
$$;

-- The extras are written by whoever writes the dictionary, as its entries are, and only with a
-- save of their entry, which raises its version: other workstations see the change as any
-- other. Once per statement: an upload writes thousands of rows in one.
CREATE OR REPLACE FUNCTION glossora.controlla_corredo() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
DECLARE
    id_dizionario bigint;
BEGIN
    -- What goes with its dictionary, or with its entry's extras, was checked with them.
    FOR id_dizionario IN SELECT DISTINCT t.dizionario FROM toccate t
        WHERE TG_OP = 'INSERT'
           OR (TG_TABLE_NAME = 'corredi'
               AND EXISTS (SELECT FROM glossora.dizionari d WHERE d.id = t.dizionario))
           OR (TG_TABLE_NAME = 'equivalenti'
               AND EXISTS (SELECT FROM glossora.corredi c
                           WHERE c.dizionario = t.dizionario AND c.posizione = t.posizione))
    LOOP
        IF NOT glossora.scrivibile(id_dizionario) THEN
            PERFORM glossora.rifiuta_scrittura(id_dizionario);
        END IF;
    END LOOP;
    IF EXISTS (SELECT FROM toccate t JOIN glossora.schede s
                   ON s.dizionario = t.dizionario AND s.posizione = t.posizione
               WHERE NOT glossora.scritta_ora(s.xmin)) THEN
        RAISE EXCEPTION 'an entry''s equivalents change only with a save of its record, which raises its version'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NULL;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_corredo() FROM PUBLIC;

-- Brought up from an earlier version (see the owners above): the search texts that
-- workstations filled are derived again from the records, without the checks of a save, since
-- the records stay as they are and so do their versions.
DO $$
BEGIN
    IF current_setting('glossora.aggiornamento', true) IS DISTINCT FROM 'proprietari' THEN
        RETURN;
    END IF;
    PERFORM set_config('session_replication_role', 'replica', true);
    UPDATE glossora.schede s
        SET parola = r.parola, settore = r.settore, creatore = r.creatore, anno = r.anno,
            definizione = r.definizione, note = r.note, da_completare = r.da_completare
        FROM glossora.schede t CROSS JOIN LATERAL glossora.ricerca(t.testa, t.coda) r
        WHERE t.dizionario = s.dizionario AND t.posizione = s.posizione
          AND (s.parola, s.settore, s.creatore, s.anno, s.definizione, s.note, s.da_completare)
              IS DISTINCT FROM
              (r.parola, r.settore, r.creatore, r.anno, r.definizione, r.note, r.da_completare);
    PERFORM set_config('session_replication_role', 'origin', true);
END
$$;

DROP TRIGGER IF EXISTS controlla_scheda ON glossora.schede;
CREATE TRIGGER controlla_scheda BEFORE INSERT OR UPDATE ON glossora.schede
    FOR EACH ROW EXECUTE FUNCTION glossora.controlla_scheda();
DROP TRIGGER IF EXISTS controlla_dizionario ON glossora.dizionari;
CREATE TRIGGER controlla_dizionario BEFORE INSERT OR UPDATE ON glossora.dizionari
    FOR EACH ROW EXECUTE FUNCTION glossora.controlla_dizionario();
DROP TRIGGER IF EXISTS controlla_conteggio ON glossora.dizionari;
CREATE CONSTRAINT TRIGGER controlla_conteggio AFTER UPDATE OF schede ON glossora.dizionari
    DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW WHEN (NEW.schede <> OLD.schede) EXECUTE FUNCTION glossora.controlla_conteggio();
DROP TRIGGER IF EXISTS controlla_permesso ON glossora.permessi;
CREATE TRIGGER controlla_permesso BEFORE INSERT OR UPDATE OR DELETE ON glossora.permessi
    FOR EACH ROW EXECUTE FUNCTION glossora.controlla_permesso();

DROP TRIGGER IF EXISTS controlla_corredi_nuovi ON glossora.corredi;
CREATE TRIGGER controlla_corredi_nuovi AFTER INSERT ON glossora.corredi
    REFERENCING NEW TABLE AS toccate
    FOR EACH STATEMENT EXECUTE FUNCTION glossora.controlla_corredo();
DROP TRIGGER IF EXISTS controlla_corredi_tolti ON glossora.corredi;
CREATE TRIGGER controlla_corredi_tolti AFTER DELETE ON glossora.corredi
    REFERENCING OLD TABLE AS toccate
    FOR EACH STATEMENT EXECUTE FUNCTION glossora.controlla_corredo();
DROP TRIGGER IF EXISTS controlla_equivalenti_nuovi ON glossora.equivalenti;
CREATE TRIGGER controlla_equivalenti_nuovi AFTER INSERT ON glossora.equivalenti
    REFERENCING NEW TABLE AS toccate
    FOR EACH STATEMENT EXECUTE FUNCTION glossora.controlla_corredo();
DROP TRIGGER IF EXISTS controlla_equivalenti_tolti ON glossora.equivalenti;
CREATE TRIGGER controlla_equivalenti_tolti AFTER DELETE ON glossora.equivalenti
    REFERENCING OLD TABLE AS toccate
    FOR EACH STATEMENT EXECUTE FUNCTION glossora.controlla_corredo();

-- Nothing more than this: readers read; authors also add dictionaries, add entries and save
-- over them and their extras where they may, and grant their own dictionaries. Nobody but the
-- database's owner deletes a dictionary or an entry.
GRANT USAGE ON SCHEMA glossora TO glossora_autori, glossora_lettori;
GRANT SELECT ON glossora.dizionari, glossora.schede, glossora.permessi, glossora.corredi,
    glossora.equivalenti TO glossora_lettori;
-- An author names a dictionary and nothing more: its count starts at nothing, and its owner is
-- the author.
REVOKE INSERT ON glossora.dizionari FROM glossora_autori;
GRANT SELECT, INSERT (nome) ON glossora.dizionari TO glossora_autori;
GRANT UPDATE (schede) ON glossora.dizionari TO glossora_autori;
GRANT SELECT, INSERT ON glossora.schede TO glossora_autori;
GRANT SELECT, INSERT, DELETE ON glossora.permessi TO glossora_autori;
-- An entry's extras are replaced whole, in the transaction that saves its record.
GRANT SELECT, INSERT, DELETE ON glossora.corredi, glossora.equivalenti TO glossora_autori;
GRANT EXECUTE ON FUNCTION glossora.aggiorna_statistiche() TO glossora_autori;
GRANT UPDATE (versione, testa, spiegazione, coda, parola, settore, creatore, anno, definizione, note, da_completare)
    ON glossora.schede TO glossora_autori;
-- What the checks call runs as the author who writes.
REVOKE ALL ON FUNCTION glossora.testo_campo(bytea, boolean), glossora.ricerca(bytea, bytea),
    glossora.membro(text), glossora.scrivibile(bigint), glossora.rifiuta_scrittura(bigint),
    glossora.scritta_ora(xid)
    FROM PUBLIC;
GRANT EXECUTE ON FUNCTION glossora.testo_campo(bytea, boolean), glossora.ricerca(bytea, bytea),
    glossora.membro(text), glossora.scrivibile(bigint), glossora.rifiuta_scrittura(bigint),
    glossora.scritta_ora(xid)
    TO glossora_autori;

COMMIT;
