-- The built-in print designs installed as template rows, one mark per report type and design
-- name: a design is offered once; a row the user later deletes does not come back while other
-- rows of the type remain.
CREATE TABLE IF NOT EXISTS reportslist_builtin (
    status integer NOT NULL,
    name varchar(100) NOT NULL,
    PRIMARY KEY (status, name)
);
