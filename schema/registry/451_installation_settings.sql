-- Settings of the installation as a whole, one value per name, read by every company schema.
CREATE TABLE IF NOT EXISTS installation_setting (
    name varchar(100) NOT NULL
);
ALTER TABLE installation_setting ADD COLUMN IF NOT EXISTS value text;
CREATE UNIQUE INDEX IF NOT EXISTS installation_setting_name ON installation_setting (name);

-- The tax authority's e-invoice service: the default address of Tax_Information.ApiAddress.
INSERT INTO installation_setting (name, value) VALUES ('tax_api_address', 'https://tp.tax.gov.ir/req/api/')
ON CONFLICT (name) DO NOTHING;

