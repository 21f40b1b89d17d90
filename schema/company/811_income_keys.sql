-- Keys of the income entries and of the income codes' value bands. Both numbers come from an
-- identity that a delete moves back to the largest stored one (set_ide): without a key a counter
-- moved too far back would hand out a number that is still stored, and two rows would share it.
SELECT add_primary_key('dara', 'code', 'pk_dara');
SELECT add_primary_key('level_daramad_define', 'code', 'pk_level_daramad_define');
CREATE INDEX IF NOT EXISTS level_daramad_define_code ON level_daramad_define (codedaramad);
