# Turns the deb822 stanzas of the machine's Debian archives into deb-src stanzas.
BEGIN { RS = ""; ORS = "\n\n" }
/(^|\n)Types:[^\n]*deb/ && /debian-archive-keyring|\/debian/ {
  sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print
}
