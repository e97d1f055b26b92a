// A source in tools/ itself, in none of the rooms.
