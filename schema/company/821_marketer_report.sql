-- The marketers' report reads documents by their marketer and the share rows by their invoice.
CREATE INDEX IF NOT EXISTS visitors_by_document ON visitors (status, mastercode) INCLUDE (percode, cost, date1);
CREATE INDEX IF NOT EXISTS visitors_by_marketer ON visitors (percode) WHERE status = 'f';
CREATE INDEX IF NOT EXISTS dar_by_marketer ON dar (vizitor, date1);
CREATE INDEX IF NOT EXISTS fact_by_marketer ON fact (vizitor, date1) WHERE vizitor > 0;
CREATE INDEX IF NOT EXISTS l_bargf_by_marketer ON l_bargf (vizitor) WHERE vizitor > 0;
