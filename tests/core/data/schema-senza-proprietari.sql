-- The team server's schema as it was before dictionaries had owners, kept for the test that
-- brings a database made by it up to date (tst_archivioserver aggiornamentoDaPrima).
-- The tables of Glossora's team dictionaries. Run once in the team's database by a
-- superuser (it makes two group roles):  psql -d DATABASE -f schema.sql
-- Running it again changes nothing.
\set ON_ERROR_STOP on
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
    schede bigint NOT NULL DEFAULT 0 CHECK (schede >= 0)
);

-- One row per entry: the record's 5,734 bytes as a file holds them, in three parts (testa ||
-- spiegazione || coda is the record), and the texts a search narrows on, decoded, beside them.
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

-- After a large upload the program asks the server to look at the table again, so searches
-- use the text indexes at once; only the owner may, hence a function that runs as the owner
-- and does nothing else.
CREATE OR REPLACE FUNCTION glossora.aggiorna_statistiche() RETURNS void
    LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
    AS 'ANALYZE glossora.schede';
REVOKE ALL ON FUNCTION glossora.aggiorna_statistiche() FROM PUBLIC;

-- What an author's own statements may not do, since every workstation trusts these columns:
-- a version that does not grow by one defeats the others' check for a save made meanwhile;
-- an entry past the count, or a count that shrinks, leaves positions that a download would
-- skip or an append would collide with.
CREATE OR REPLACE FUNCTION glossora.controlla_scheda() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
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
        IF NOT EXISTS (SELECT FROM glossora.dizionari
                       WHERE id = NEW.dizionario AND NEW.posizione <= schede) THEN
            RAISE EXCEPTION 'an entry takes a position the count has given out'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_scheda() FROM PUBLIC;
DROP TRIGGER IF EXISTS controlla_scheda ON glossora.schede;
CREATE TRIGGER controlla_scheda BEFORE INSERT OR UPDATE ON glossora.schede
    FOR EACH ROW EXECUTE FUNCTION glossora.controlla_scheda();

CREATE OR REPLACE FUNCTION glossora.controlla_dizionario() RETURNS trigger
    LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
    AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF NEW.id <> OLD.id OR NEW.schede < OLD.schede THEN
            RAISE EXCEPTION 'the count of entries only grows'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    ELSIF NEW.schede <> 0 THEN
        RAISE EXCEPTION 'a new dictionary holds no entries'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN NEW;
END
$$;
REVOKE ALL ON FUNCTION glossora.controlla_dizionario() FROM PUBLIC;
DROP TRIGGER IF EXISTS controlla_dizionario ON glossora.dizionari;
CREATE TRIGGER controlla_dizionario BEFORE INSERT OR UPDATE ON glossora.dizionari
    FOR EACH ROW EXECUTE FUNCTION glossora.controlla_dizionario();

-- Nothing more than this: readers read; authors also add dictionaries, add entries and save
-- over them. Nobody but the owner deletes.
GRANT USAGE ON SCHEMA glossora TO glossora_autori, glossora_lettori;
GRANT SELECT ON glossora.dizionari, glossora.schede TO glossora_lettori;
-- An author names a dictionary and nothing more: its count starts at nothing.
REVOKE INSERT ON glossora.dizionari FROM glossora_autori;
GRANT SELECT, INSERT (nome) ON glossora.dizionari TO glossora_autori;
GRANT UPDATE (schede) ON glossora.dizionari TO glossora_autori;
GRANT SELECT, INSERT ON glossora.schede TO glossora_autori;
GRANT EXECUTE ON FUNCTION glossora.aggiorna_statistiche() TO glossora_autori;
GRANT UPDATE (versione, testa, spiegazione, coda, parola, settore, creatore, anno, definizione, note, da_completare)
    ON glossora.schede TO glossora_autori;

COMMIT;
